#include "core/plugins/plugin_switches.h"

#include <stdexcept>

#include "core/model/normalize.h"

namespace tikra::plugins {

nlohmann::ordered_json setPluginSwitches(store::Tracker& tracker, const PluginSwitches& switches) {
  for (const auto& [id, on] : switches) {
    if (!model::isValidPluginMapKey(id)) throw std::invalid_argument("not a plugin id: " + id);
  }
  nlohmann::ordered_json stored;
  tracker.change(
      [&](model::State& state) {
        for (const auto& [id, on] : switches) state.plugins.enabled[id] = on;
        stored = state.plugins.enabled;
      },
      {"plugins"});
  return stored;
}

}  // namespace tikra::plugins
