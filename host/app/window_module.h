// Window mode lives in a module beside the program (libtikra_window.so), loaded only when a
// window opens: the web view's libraries take longer to load than serve mode takes to start.
// The module exports `tikraRunWindowApp` with the signature of `WindowEntry`.
#pragma once

#include <filesystem>

#include "host/app/context.h"

extern "C" {
using WindowEntry = int(const tikra::app::AppContext& context);
WindowEntry tikraRunWindowApp;
}

namespace tikra::app {

inline constexpr const char* kWindowModuleName = "libtikra_window.so";

// Loads the module from `folder` and runs the window; returns the process exit code when it
// closes. Throws std::runtime_error when the module cannot be loaded.
int runWindowModule(const std::filesystem::path& folder, const AppContext& context);

}  // namespace tikra::app
