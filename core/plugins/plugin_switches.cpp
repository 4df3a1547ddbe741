#include "core/plugins/plugin_switches.h"

#include "core/plugins/builtin_plugins.h"

namespace tikra::plugins {

nlohmann::ordered_json setPluginSwitches(store::Tracker& tracker, const PluginSwitches& switches) {
  for (const auto& [id, on] : switches) requireBuiltInPlugin(id);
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
