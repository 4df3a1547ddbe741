// Switching plugins on and off in the workspace's plugin record (state.plugins.enabled).
// Only built-in plugins can be switched (core/plugins/builtin_plugins.h): any other id refuses
// the whole call with errors.unknownPlugin before the state changes.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/store/tracker.h"

namespace tikra::plugins {

using PluginSwitches = std::map<std::string, bool>;

// Stores every given switch in one change and answers the whole map of stored switches.
nlohmann::ordered_json setPluginSwitches(store::Tracker& tracker, const PluginSwitches& switches);

}  // namespace tikra::plugins
