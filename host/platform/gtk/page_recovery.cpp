/*
 * Connects to the web view's termination signal and turns each unexpected end of its process into
 * the crash policy's answer: a log line, then a load of the page the policy picks, or no load when
 * it says stop. The destructor disconnects the handler, so no signal reaches a freed object.
 */
#include "host/platform/gtk/page_recovery.h"

#include <iostream>

#include "host/platform/gtk/app_origin.h"

namespace tikra::platform::gtk {

PageRecovery::PageRecovery(WebKitWebView* view) : view_(view) {
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onTerminated), this);
}

PageRecovery::~PageRecovery() {
  g_signal_handlers_disconnect_by_data(view_, this);
}

void PageRecovery::onTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                gpointer self) {
  // An end that the program asked for itself is neither counted nor answered.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* recovery = static_cast<PageRecovery*>(self);
  const char* uri = webkit_web_view_get_uri(view);
  const auto response =
      recovery->policy_.onCrash(app::CrashPolicy::Clock::now(), uri && app::isCrashScreen(uri));
  ++recovery->answered_;
  const char* cause =
      reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded its memory limit" : "crashed";
  switch (response) {
    case app::CrashResponse::Reload:
      std::cerr << "tikranext: the page's process " << cause << "; reloading the page\n";
      break;
    case app::CrashResponse::ShowError:
      std::cerr << "tikranext: the page's process " << cause
                << " again within a minute; showing the error screen\n";
      break;
    case app::CrashResponse::Stop:
      std::cerr << "tikranext: the error screen's process " << cause
                << " as well; the window is left as it is\n";
      return;
  }
  webkit_web_view_load_uri(view, appUrl(app::pageAfterCrash(response)).c_str());
}

}  // namespace tikra::platform::gtk
