// Switching plugins on and off in the workspace's plugin record (state.plugins.enabled).
// A switch is stored per plugin id whether or not that plugin is built in yet: the record is the
// workspace's, and a switch stored now is what the plugin reads when it arrives. Ids must be valid
// plugin map keys (model::isValidPluginMapKey); anything else is refused with
// std::invalid_argument before the state changes.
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
