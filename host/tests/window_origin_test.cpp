/*
 * Checks isAppUri, which accepts addresses on the app scheme with exactly the host tikranext and a
 * path, query or fragment, and rejects other hosts, ports, user parts, other schemes, the empty
 * string and null; appUrl must build a start address that passes it.
 */
#include <gtest/gtest.h>

#include "host/platform/gtk/app_origin.h"

namespace tikra::platform::gtk {
namespace {

TEST(WindowOrigin, OnlyTheAppsOwnOriginCounts) {
  struct Case {
    const char* uri;
    bool own;
  };
  const Case cases[] = {
      {"app://tikranext/index.html", true},
      {"app://tikranext/", true},
      {"app://tikranext/assets/index-1a2b.js?x=1#top", true},
      {"APP://TikraNext/index.html", true},  // scheme and host are case-insensitive
      {"app://tikranext.example/index.html", false},
      {"app://evil.tikranext/index.html", false},
      {"app://tikranext:8080/index.html", false},
      {"app://user@tikranext/index.html", false},
      {"app:tikranext/index.html", false},
      {"https://tikranext/index.html", false},
      {"http://127.0.0.1/index.html", false},
      {"about:blank", false},
      {"data:text/html,<p>x</p>", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isAppUri(c.uri), c.own) << (c.uri ? c.uri : "(null)");
  }
}

// appUrl joins the path onto the origin, so its result passes the same check.
TEST(WindowOrigin, StartPageAddressIsOnTheOrigin) {
  EXPECT_EQ(appUrl("index.html"), "app://tikranext/index.html");
  EXPECT_TRUE(isAppUri(appUrl("index.html").c_str()));
}

}  // namespace
}  // namespace tikra::platform::gtk
