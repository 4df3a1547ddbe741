#include "host/bridge/session.h"

namespace tikra::bridge {

Session::Session(std::string id, Sink sink, platform::WindowOps* window)
    : id_(std::move(id)), window_(window), sink_(std::move(sink)) {}

void Session::send(const Json& message) {
  // Serialising under the lock keeps the order of concurrent senders identical to the order
  // in which the sink sees them.
  std::lock_guard lock(mutex_);
  if (sink_) sink_(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void Session::close() {
  std::lock_guard lock(mutex_);
  sink_ = nullptr;
}

bool Session::closed() const {
  std::lock_guard lock(mutex_);
  return !sink_;
}

}  // namespace tikra::bridge
