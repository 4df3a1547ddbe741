#include "host/platform/gtk/page_outbox.h"

#include "host/platform/gtk/main_loop.h"

namespace tikra::platform::gtk {

void PageOutbox::push(std::string message) {
  std::lock_guard lock(mutex_);
  if (!open_) return;
  queue_.push_back(std::move(message));
  if (drainScheduled_) return;
  drainScheduled_ = true;
  postToMainLoop([self = shared_from_this()] { self->drain(); });
}

void PageOutbox::close() {
  std::lock_guard lock(mutex_);
  open_ = false;
  queue_.clear();
}

void PageOutbox::drain() {
  std::deque<std::string> batch;
  {
    std::lock_guard lock(mutex_);
    drainScheduled_ = false;
    if (!open_) return;
    batch.swap(queue_);
  }
  // Evaluations reach the page in the order they are started, so the stream keeps its order.
  // A JSON text is a valid JavaScript expression, so the message needs no further quoting.
  for (const auto& message : batch) {
    const std::string script = "window.__tikraReceive(" + message + ")";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace tikra::platform::gtk
