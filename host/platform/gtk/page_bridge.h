// Joins the page in one web view to the dispatcher.
// Page → host: `window.webkit.messageHandlers.tikra.postMessage(<request as JSON string>)`;
// requests that cannot be parsed or carry no usable id are logged and dropped.
// Host → page: one session per loaded page, delivered through a PageOutbox. Starting a load
// closes the current session (the page is going away); committing a load opens a new one and
// attaches it to the event hub. A start script defines `window.__tikraReceive` as a queue
// (`window.__tikraInbox`) so messages that arrive before the page's client is ready are kept
// for it to drain. Everything here runs on the main thread.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "host/bridge/dispatcher.h"
#include "host/bridge/event_hub.h"
#include "host/platform/gtk/page_outbox.h"
#include "host/platform/window_ops.h"

namespace tikra::platform::gtk {

class PageBridge {
 public:
  // Call before the first load. `events` may be null; `window` must outlive the bridge.
  PageBridge(WebKitWebView* view, bridge::Dispatcher& dispatcher, bridge::EventHub* events,
             WindowOps* window);
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // Ends the current session; nothing more reaches the page.
  void close();

 private:
  static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void onMessage(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                        gpointer self);

  void openSession();
  void receive(const std::string& text);

  WebKitWebView* const view_;
  WebKitUserContentManager* const content_;
  bridge::Dispatcher& dispatcher_;
  bridge::EventHub* const events_;
  WindowOps* const window_;
  std::shared_ptr<bridge::Session> session_;
  std::shared_ptr<PageOutbox> outbox_;
  unsigned long loads_ = 0;
};

}  // namespace tikra::platform::gtk
