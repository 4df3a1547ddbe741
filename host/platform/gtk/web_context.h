// The web view's engine context: its own storage and cache folders (the app's per-user folders,
// or the --data-dir override), so nothing lands in a shared default location, and web content
// processes confined by the engine's sandbox.
#pragma once

#include <webkit2/webkit2.h>

#include "host/app/folders.h"
#include "host/platform/gtk/gobject_ptr.h"

namespace tikra::platform::gtk {

// Call before any web view exists: the sandbox can only be chosen before the first web process.
GObjectPtr<WebKitWebContext> createWebContext(const app::Folders& folders);

}  // namespace tikra::platform::gtk
