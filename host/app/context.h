// Everything a run mode (window or serve) needs from start-up: the built-in configuration,
// the command line, the folders, and how to wire the command table into a dispatcher.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "host/app/config.h"
#include "host/app/folders.h"
#include "host/app/options.h"
#include "host/bridge/dispatcher.h"
#include "host/bridge/event_hub.h"
#include "host/resources/start_page.h"

namespace tikra::app {

struct AppContext {
  BuiltInConfig config;
  Options options;
  Folders folders;
  std::optional<std::filesystem::path> downloads;  // determined once at start-up
  bridge::EventHub* events = nullptr;
  // Registers every command on a run mode's dispatcher; `mode` is "window" or "serve".
  std::function<void(bridge::Dispatcher&, const std::string& mode)> registerCommands;
  // The stored theme and language, injected into the start page before any script runs.
  std::function<resources::BootPreferences()> bootPreferences;
};

}  // namespace tikra::app
