/*
 * Carries out the crash policy: onCrash compares each crash with the one before, kept in last_;
 * pageAfterCrash turns its answer into the page to load; and isCrashScreen recognises that
 * ShowError page in a crashed page's address, which gives the errorScreenShown flag for the next
 * onCrash call.
 */
#include "host/app/crash_recovery.h"

namespace tikra::app {
namespace {

constexpr std::string_view kReloaded = "after-crash=reloaded";
constexpr std::string_view kRepeated = "after-crash=repeated";

}  // namespace

CrashResponse CrashPolicy::onCrash(Clock::time_point at, bool errorScreenShown) {
  // last_ is updated on every crash, repeated or not, so the minute is measured from the previous
  // crash: crashes at 0 s, 50 s and 100 s count as repeated from the second one on.
  const bool repeated = last_ && at - *last_ < kRepeatWindow;
  last_ = at;
  if (!repeated) return CrashResponse::Reload;
  return errorScreenShown ? CrashResponse::Stop : CrashResponse::ShowError;
}

std::string pageAfterCrash(CrashResponse response) {
  switch (response) {
    case CrashResponse::Reload:
      return "index.html?" + std::string(kReloaded);
    case CrashResponse::ShowError:
      return "index.html?" + std::string(kRepeated);
    case CrashResponse::Stop:
      break;
  }
  return {};
}

bool isCrashScreen(std::string_view uri) {
  const auto query = uri.find('?');
  if (query == std::string_view::npos) return false;
  auto rest = uri.substr(query + 1);
  // The fragment is cut off before splitting, so "a=1&after-crash=repeated#top" still matches,
  // while "after-crash=repeated2" does not.
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    const auto end = rest.find('&');
    if (rest.substr(0, end) == kRepeated) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace tikra::app
