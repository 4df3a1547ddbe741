/*
 * Tests the crash policy that picks a response to each crash (reload, show the error screen, or
 * stop), the page loaded for each response, and how the error screen is recognised by its address.
 * Each case feeds a fresh policy a series of crashes at offsets from one start time, together with
 * whether the error screen was showing.
 */
#include "host/app/crash_recovery.h"

#include <gtest/gtest.h>

#include <vector>

namespace tikra::app {
namespace {

using std::chrono::seconds;

// A crash at 59 s after the last one shows the error screen, but one at 60 s reloads, so the
// window is shorter than 60 s. The window counts from the previous crash: 70 s after 0 reloads,
// while 125 is 55 s after 70 and shows the error screen.
TEST(CrashRecovery, ReloadsOnceThenShowsTheErrorScreenAndNeverLoops) {
  struct Crash {
    int atSeconds;
    bool errorScreenShown;
    CrashResponse response;
  };
  struct Case {
    const char* name;
    std::vector<Crash> crashes;
  };
  const std::vector<Case> cases = {
      {"a first crash reloads", {{0, false, CrashResponse::Reload}}},
      {"a second within the minute shows the error screen",
       {{0, false, CrashResponse::Reload}, {59, false, CrashResponse::ShowError}}},
      {"a second after the minute reloads again",
       {{0, false, CrashResponse::Reload}, {60, false, CrashResponse::Reload}}},
      {"the minute counts from the last crash",
       {{0, false, CrashResponse::Reload},
        {70, false, CrashResponse::Reload},
        {125, false, CrashResponse::ShowError}}},
      {"the error screen crashing within the minute is left alone",
       {{0, false, CrashResponse::Reload},
        {10, false, CrashResponse::ShowError},
        {12, true, CrashResponse::Stop}}},
      {"the error screen crashing later reloads the app",
       {{0, false, CrashResponse::Reload},
        {10, false, CrashResponse::ShowError},
        {100, true, CrashResponse::Reload}}},
  };
  // One start time serves every case, but each case builds its own policy, so no crash history
  // carries over between cases.
  const auto start = CrashPolicy::Clock::now();
  for (const auto& c : cases) {
    CrashPolicy policy;
    for (const auto& crash : c.crashes) {
      EXPECT_EQ(policy.onCrash(start + seconds(crash.atSeconds), crash.errorScreenShown),
                crash.response)
          << c.name << ", crash at " << crash.atSeconds << " s";
    }
  }
}

TEST(CrashRecovery, TheErrorScreenIsKnownByItsAddress) {
  const auto reload = pageAfterCrash(CrashResponse::Reload);
  const auto error = pageAfterCrash(CrashResponse::ShowError);
  EXPECT_EQ(reload, "index.html?after-crash=reloaded");
  EXPECT_EQ(error, "index.html?after-crash=repeated");
  // Stopping loads no page, shown as an empty address.
  EXPECT_EQ(pageAfterCrash(CrashResponse::Stop), "");

  struct Case {
    const char* uri;
    bool crashScreen;
  };
  // The parameter counts anywhere in the query, even after another parameter and before a
  // fragment. It does not count inside the fragment, with the value "reloaded", or when the value
  // only begins with "repeated".
  const Case cases[] = {
      {"app://tikranext/index.html?after-crash=repeated", true},
      {"app://tikranext/index.html?x=1&after-crash=repeated#top", true},
      {"app://tikranext/index.html?after-crash=reloaded", false},
      {"app://tikranext/index.html", false},
      {"app://tikranext/index.html#after-crash=repeated", false},
      {"app://tikranext/index.html?after-crash=repeatedly", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isCrashScreen(c.uri), c.crashScreen) << c.uri;
}

}  // namespace
}  // namespace tikra::app
