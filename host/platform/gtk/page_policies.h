// What the page may do inside its web view: navigate only within the app's origin, open no other
// windows, get no permission (camera, location, notifications, …), and — outside developer
// builds — no inspector and no context-menu items that reload or leave the page. Responses
// (downloads) keep the engine's default handling.
#pragma once

#include <webkit2/webkit2.h>

namespace tikra::platform::gtk {

void applyPagePolicies(WebKitWebView* view);

}  // namespace tikra::platform::gtk
