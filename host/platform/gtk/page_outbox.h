// Delivers one page's stream of host messages (replies, channel messages, events) in the order
// pushed, by evaluating `window.__tikraReceive(<message>)` in the page on the main loop.
// push() is thread-safe and cheap: it queues and schedules one drain. close() (main thread)
// drops everything not yet delivered, so a page that is going away never hands its messages to
// the next page loaded in the same view.
#pragma once

#include <webkit2/webkit2.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace tikra::platform::gtk {

class PageOutbox : public std::enable_shared_from_this<PageOutbox> {
 public:
  // `view` must outlive the outbox's open life; close() before the view goes.
  explicit PageOutbox(WebKitWebView* view) : view_(view) {}

  // `message` is one serialised JSON message.
  void push(std::string message);
  void close();

 private:
  void drain();

  WebKitWebView* const view_;
  std::mutex mutex_;
  std::deque<std::string> queue_;
  bool drainScheduled_ = false;
  bool open_ = true;
};

}  // namespace tikra::platform::gtk
