// Who may talk to the serve-mode server. Checked on every request before anything else:
// - `Host` must name this server (127.0.0.1:<port> or localhost:<port>): a foreign site that
//   reaches the port through a rebound DNS name carries its own host name and is refused (403);
// - `Origin`, when present, must be this server's own origin (403);
// - the token printed at start-up must be presented, as the `token` query parameter, the cookie
//   `tikranext-token-<port>` or the header `X-TikraNext-Token` (401). One right token admits the
//   request, so a stale cookie of an earlier run does not lock out a freshly opened address.
// Tokens are compared in constant time.
#pragma once

#include <httplib.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/serve/refusal.h"

namespace tikra::serve {

struct AccessKey {
  int port;
  std::string token;
};

std::optional<Refusal> checkAccess(const httplib::Request& request, const AccessKey& key);

// True when the request carries the right token in its query (the page was opened with the
// printed address), so the server can trade it for a cookie.
bool hasTokenInQuery(const httplib::Request& request, const AccessKey& key);

std::string tokenCookieName(int port);

}  // namespace tikra::serve
