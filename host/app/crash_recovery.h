// What the window does when the process that renders its page ends unexpectedly. The data lives
// in this process, so nothing stored is lost; only the page is gone. The first crash (or one more
// than a minute after the last) reloads the page once, marked so that it tells the user; a
// second crash within the minute shows the error screen rather than reloading into the same
// fault again; when the error screen's own process ends too, the window is left as it is, so a
// fault that hits every page can never become an endless series of reloads.
// The page reads the mark from its address: `after-crash=reloaded` or `after-crash=repeated`.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tikra::app {

enum class CrashResponse { Reload, ShowError, Stop };

class CrashPolicy {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kRepeatWindow{60};

  // `errorScreenShown`: the page that crashed was the error screen.
  CrashResponse onCrash(Clock::time_point at, bool errorScreenShown);

 private:
  std::optional<Clock::time_point> last_;
};

// The start page to load for a response ("index.html?after-crash=…"); empty for Stop.
std::string pageAfterCrash(CrashResponse response);

// Whether `uri` is the error screen that pageAfterCrash(ShowError) loads.
bool isCrashScreen(std::string_view uri);

}  // namespace tikra::app
