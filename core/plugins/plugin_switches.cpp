/*
 * Checks the ids, then stores all switches in one tracked change.
 */
#include "core/plugins/plugin_switches.h"

#include "core/plugins/builtin_plugins.h"

namespace tikra::plugins {

nlohmann::ordered_json setPluginSwitches(store::Tracker& tracker, const PluginSwitches& switches) {
  // The check runs before tracker.change, so one unknown id refuses the whole call with the state
  // untouched.
  for (const auto& [id, on] : switches) requireBuiltInPlugin(id);
  return tracker.change(
      [switches](model::State& state) {
        for (const auto& [id, on] : switches) state.plugins.enabled[id] = on;
        return state.plugins.enabled;
      },
      {"plugins"});
}

}  // namespace tikra::plugins
