// Commands about the program and the page's own window:
//   app_info                         → {name, version, applicationId, mode}
//   window_is_fullscreen             → boolean
//   window_set_fullscreen {fullscreen} → null
//   window_close                     → null
//   dialog_open {directory, multiple, title} → chosen folder path, or null when cancelled
// Without a native window (serve mode) the window commands answer {error: "unsupported"}.
#pragma once

#include <string>

#include "host/app/config.h"
#include "host/bridge/dispatcher.h"

namespace tikra::commands {

void registerAppCommands(bridge::Dispatcher& dispatcher, const app::BuiltInConfig& config,
                         const std::string& mode);

}  // namespace tikra::commands
