// The app's own origin, app://tikranext. The embedded UI is served there, the page may only
// navigate there, and only a page there reaches the commands.
#pragma once

#include <string>

namespace tikra::platform::gtk {

inline constexpr const char* kAppScheme = "app";
inline constexpr const char* kAppHost = "tikranext";

// The absolute address of `page` ("index.html") on the app's origin.
std::string appUrl(const std::string& page);

// True only for app://tikranext/… exactly: no other host, no port, no user part.
bool isAppUri(const char* uri);

}  // namespace tikra::platform::gtk
