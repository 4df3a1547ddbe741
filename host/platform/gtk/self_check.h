// --self-check: proves the window works end to end without a person watching.
// Every 200 ms asks the page for {href, secureContext, ready, appVersion}: `ready` is the class
// `app-ready` on <html> (the UI is on screen), `appVersion` the version the UI got back from the
// host and shows in its `[data-app-version]` element. Once both are there, or after 30 s, writes
// the last answer to FOLDER/report.json and a snapshot of the web view to FOLDER/screenshot.png
// and calls `finish` with exit code 0 — or 1 when the page never got ready or a file could not
// be written (the report is written in any case).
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
