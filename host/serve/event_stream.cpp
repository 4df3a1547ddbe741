#include "host/serve/event_stream.h"

namespace tikra::serve {

void EventStream::push(std::string message) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    messages_.push_back(std::move(message));
  }
  ready_.notify_one();
}

std::string EventStream::takeFramed(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  ready_.wait_until(lock, deadline, [this] { return closed_ || !messages_.empty(); });
  std::string framed;
  if (closed_) return framed;
  // Serialised JSON never contains a raw line break, so each message is exactly one data line.
  for (const auto& message : messages_) framed += "data: " + message + "\n\n";
  messages_.clear();
  return framed;
}

void EventStream::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    messages_.clear();
  }
  ready_.notify_all();
}

bool EventStream::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace tikra::serve
