/*
 * Builds addresses on the app's origin and decides whether a URI is on it, parsing with GLib and
 * comparing scheme and host without regard to case.
 */
#include "host/platform/gtk/app_origin.h"

#include <glib.h>

namespace tikra::platform::gtk {

std::string appUrl(const std::string& page) {
  return std::string(kAppScheme) + "://" + kAppHost + "/" + page;
}

bool isAppUri(const char* uri) {
  if (!uri) return false;
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return false;
  const char* scheme = g_uri_get_scheme(parsed);
  const char* host = g_uri_get_host(parsed);
  // An explicit port or any user part rejects the address, and so does a missing scheme or host.
  const bool own = scheme && g_ascii_strcasecmp(scheme, kAppScheme) == 0 && host &&
                   g_ascii_strcasecmp(host, kAppHost) == 0 && g_uri_get_port(parsed) == -1 &&
                   !g_uri_get_userinfo(parsed);
  g_uri_unref(parsed);
  return own;
}

}  // namespace tikra::platform::gtk
