// Answers the end of the process that renders the window's page (the web view's
// "web-process-terminated" signal) as host/app/crash_recovery.h decides: reload the page, show
// the error screen, or leave the window as it is. Only an unexpected end counts (a crash, the
// memory limit); the program never ends the process itself. Runs on the main thread.
#pragma once

#include <webkit2/webkit2.h>

#include "host/app/crash_recovery.h"

namespace tikra::platform::gtk {

class PageRecovery {
 public:
  explicit PageRecovery(WebKitWebView* view);
  ~PageRecovery();
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

  // How many ends of the page's process were answered so far.
  int answered() const { return answered_; }

 private:
  static void onTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                           gpointer self);

  WebKitWebView* const view_;
  app::CrashPolicy policy_;
  int answered_ = 0;
};

}  // namespace tikra::platform::gtk
