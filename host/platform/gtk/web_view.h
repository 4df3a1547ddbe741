// The one web view of the main window, on the given context, with its own user-content manager
// (for the bridge's message handler and start script) and the page policies applied. Returned
// floating, like any new GTK widget: adding it to the window takes ownership.
#pragma once

#include <webkit2/webkit2.h>

namespace tikra::platform::gtk {

WebKitWebView* createWebView(WebKitWebContext* context);

}  // namespace tikra::platform::gtk
