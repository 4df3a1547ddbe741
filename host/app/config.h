// The built-in configuration record and the one window definition. There are no configuration
// files: what the user configures lives in the workspace state and the preference store.
#pragma once

#include <string>
#include <vector>

namespace tikra::app {

struct WindowDefinition {
  std::string label;
  std::string url;
  std::string title;
  int width = 0;
  int height = 0;
  int minWidth = 0;
  int minHeight = 0;
  bool center = false;
};

struct BuiltInConfig {
  std::string name;
  std::string version;
  // Reverse-domain, last label `desktop`; names the per-user data folders, so never changes.
  std::string applicationId;
  std::vector<WindowDefinition> windows;
};

BuiltInConfig buildConfig();

}  // namespace tikra::app
