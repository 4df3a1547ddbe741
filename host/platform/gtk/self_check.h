// --self-check: proves the window works end to end without a person watching.
// Polls the page every 200 ms until <html> carries the class `app-ready` (the UI sets it after
// its first bridge round trip), for at most 30 s. Then writes FOLDER/report.json
// ({href, secureContext, ready, appVersion}) and a snapshot of the web view to
// FOLDER/screenshot.png, and calls `finish` with exit code 0 — or 1 when the page never got
// ready or a file could not be written (the report is written in any case).
// Destroying the object stops it: nothing is written or reported afterwards.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace tikra::platform::gtk {

class SelfCheck {
 public:
  using Finish = std::function<void(int exitCode)>;

  // Starts polling at once; `view` must stay alive until `finish` ran or this object is gone.
  SelfCheck(WebKitWebView* view, std::filesystem::path folder, Finish finish);
  ~SelfCheck();
  SelfCheck(const SelfCheck&) = delete;
  SelfCheck& operator=(const SelfCheck&) = delete;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tikra::platform::gtk
