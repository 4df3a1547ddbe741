// Window mode: GTK 3 + WebKitGTK 4.1. Opens the one window, serves the embedded UI on the app's
// own scheme and connects the page to the dispatcher. Returns the process exit code when the
// window closes; throws std::runtime_error when the window cannot be built.
#pragma once

#include "host/app/context.h"

namespace tikra::platform {

int runWindowApp(const app::AppContext& context);

}  // namespace tikra::platform
