/*
 * Registers plugins_set_switches on the serial queue. switchesArg checks the argument's shape and
 * builds the map before the session's tracker is touched, so a malformed object stops the command
 * before setPluginSwitches runs.
 */
#include "host/commands/plugin_switch_commands.h"

#include "core/plugins/plugin_switches.h"

namespace tikra::commands {

using bridge::BridgeError;
using bridge::Call;
using bridge::Json;
using bridge::Runs;

namespace {

plugins::PluginSwitches switchesArg(const Call& call) {
  const auto value = call.args.get<Json>("switches");
  const auto refuse = [&](const std::string& problem) {
    return BridgeError("command " + call.args.command() +
                       ": invalid argument `switches`: " + problem);
  };
  if (!value.is_object()) throw refuse("expected an object");
  plugins::PluginSwitches switches;
  // Every value is checked before the map is returned, so a single non-boolean rejects the whole
  // object.
  for (const auto& [id, on] : value.items()) {
    if (!on.is_boolean()) throw refuse("the switch of \"" + id + "\" is not a boolean");
    switches.emplace(id, on.get<bool>());
  }
  return switches;
}

}  // namespace

void registerPluginSwitchCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions) {
  dispatcher.add("plugins_set_switches", Runs::Serial, [&sessions](const Call& call) {
    const auto switches = switchesArg(call);
    const auto core = sessions.of(call.session);
    return Json{{"enabled", Json(plugins::setPluginSwitches(core->tracker(), switches))}};
  });
}

}  // namespace tikra::commands
