// Plugin switches of the page's workspace (serial queue):
//   plugins_set_switches {switches: {<plugin id>: boolean}} → {enabled: {<plugin id>: boolean}}
// `enabled` is every switch stored afterwards. A switches object that is not an object of
// booleans is a bridge-level error; an id of no built-in plugin is refused with
// errors.unknownPlugin. Either way nothing is stored.
#pragma once

#include "host/bridge/dispatcher.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

void registerPluginSwitchCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions);

}  // namespace tikra::commands
