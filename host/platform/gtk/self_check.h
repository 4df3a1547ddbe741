// --self-check: proves the window works end to end without a person watching.
// Every 200 ms asks the page for {href, secureContext, ready, appVersion, title, notice, text}:
// `ready` is the class `app-ready` on <html>, `appVersion` the version the UI got back from the
// host and shows in its `[data-app-version]` element, `title` the heading of a start-up screen,
// `notice` the notice line's message, `text` the start of the page's visible text. The page
// stands once it is ready, shows its version (the main view) or a start-up screen, and no
// animation runs.
// A crash drill of N crashes records each standing page as a stage (with every notice seen
// while it came up), then ends the page's web process as a crash would (web_process_kill.h),
// waits until the window has answered that (`answered`) and the page stands again; N times.
// Once the page stands after the last crash, or after 30 s for one stage, writes the last answer
// (with `stages` and `crashesAnswered` for a drill) to FOLDER/report.json and a snapshot of the
// web view to FOLDER/screenshot.png and calls `finish` with exit code 0 — or 1 when the page
// never stood, a crash could not be caused, or a file could not be written (the report is
// written in any case).
// Destroying the object stops it: nothing is written or reported afterwards.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace tikra::platform::gtk {

struct CrashDrill {
  int crashes = 0;
  // How many ends of the page's process the window has answered so far.
  std::function<int()> answered;
};

class SelfCheck {
 public:
  using Finish = std::function<void(int exitCode)>;

  // Starts polling at once; `view` must stay alive until `finish` ran or this object is gone.
  SelfCheck(WebKitWebView* view, std::filesystem::path folder, CrashDrill drill, Finish finish);
  ~SelfCheck();
  SelfCheck(const SelfCheck&) = delete;
  SelfCheck& operator=(const SelfCheck&) = delete;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tikra::platform::gtk
