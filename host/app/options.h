// The command line. Without arguments the program opens its window (or serves, when there is
// no display). Unknown or incomplete options are an error with a usage text, never ignored.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tikra::app {

struct Options {
  bool serve = false;
  std::optional<std::filesystem::path> dataDir;
  // Window mode only: load the page, write a report and a screenshot into this folder, exit.
  std::optional<std::filesystem::path> selfCheckDir;
  // With the self-check: how often to crash the page's process once it stands (a drill of the
  // window's recovery; 0 = none).
  int selfCheckCrashes = 0;
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was valid
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments);
std::string usageText();

}  // namespace tikra::app
