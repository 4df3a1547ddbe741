// Serves the embedded UI on app://tikranext/ in a web context, with the resource table's lookup
// order (unknown routes yield the start page) and the start page personalised with the stored
// theme and language. The scheme is registered secure and CORS-enabled, so the page is a secure
// context and its module scripts load. Requests for any other host of the scheme fail.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "host/resources/start_page.h"

namespace tikra::platform::gtk {

using BootPreferencesSource = std::function<resources::BootPreferences()>;

void registerAppScheme(WebKitWebContext* context, BootPreferencesSource bootPreferences);

}  // namespace tikra::platform::gtk
