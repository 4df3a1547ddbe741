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

Session::~Session() {
  close();
}

void Session::close() {
  std::vector<CloseHook> hooks;
  {
    std::lock_guard lock(mutex_);
    sink_ = nullptr;
    closed_ = true;
    hooks.swap(closeHooks_);
  }
  for (const auto& hook : hooks) hook();
}

bool Session::closed() const {
  std::lock_guard lock(mutex_);
  return closed_ || !sink_;
}

void Session::onClose(CloseHook hook) {
  {
    std::lock_guard lock(mutex_);
    if (!closed_) {
      closeHooks_.push_back(std::move(hook));
      return;
    }
  }
  hook();
}

}  // namespace tikra::bridge
