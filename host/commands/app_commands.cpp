/*
 * Registers the program-information, window and folder-picker commands on the dispatcher. app_info
 * runs on the serial queue and answers from the config and mode captured by value at registration.
 * The window commands run on the UI queue and the picker on the pool; all of them reach the window
 * through windowOf.
 */
#include "host/commands/app_commands.h"

namespace tikra::commands {

using bridge::Call;
using bridge::CommandError;
using bridge::Json;
using bridge::Runs;

namespace {

// A session without a native window answers every window command with the "unsupported" error
// object instead of dereferencing null.
platform::WindowOps& windowOf(const Call& call) {
  if (!call.session.window()) throw CommandError::object("unsupported");
  return *call.session.window();
}

}  // namespace

void registerAppCommands(bridge::Dispatcher& dispatcher, const app::BuiltInConfig& config,
                         const std::string& mode) {
  dispatcher.add("app_info", Runs::Serial, [config, mode](const Call&) {
    return Json{{"name", config.name},
                {"version", config.version},
                {"applicationId", config.applicationId},
                {"mode", mode}};
  });
  dispatcher.add("window_is_fullscreen", Runs::Ui,
                 [](const Call& call) { return Json(windowOf(call).isFullscreen()); });
  dispatcher.add("window_set_fullscreen", Runs::Ui, [](const Call& call) {
    const bool fullscreen = call.args.get<bool>("fullscreen");
    windowOf(call).setFullscreen(fullscreen);
    return Json();
  });
  dispatcher.add("window_close", Runs::Ui, [](const Call& call) {
    windowOf(call).close();
    return Json();
  });
  // Only the folder picker is offered: directory true, multiple false.
  dispatcher.add("dialog_open", Runs::Pool, [](const Call& call) {
    const bool directory = call.args.get<bool>("directory");
    const bool multiple = call.args.get<bool>("multiple");
    const auto title = call.args.get<std::string>("title");
    // Checked before windowOf, so a wrong combination is refused without touching the window.
    if (!directory || multiple) throw CommandError::object("unsupported");
    const auto chosen = windowOf(call).pickFolder(title);
    // A cancelled picker gives an empty optional, which the page receives as null.
    return chosen ? Json(*chosen) : Json();
  });
}

}  // namespace tikra::commands
