// A progress channel: the page passes {"__tikraChannel": n} as an argument value and receives
// every message sent here, in order, before the call's reply. Once the call settles the
// dispatcher closes the channel and later sends are dropped, so nothing arrives after the reply.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "host/bridge/errors.h"

namespace tikra::bridge {

class Session;

class Channel {
 public:
  Channel(std::weak_ptr<Session> session, std::uint64_t id);

  // Thread-safe; a no-op once closed or when the page is gone.
  void send(const Json& message) const;
  void close() const;
  std::uint64_t id() const { return state_->id; }

 private:
  struct State {
    std::mutex mutex;
    std::weak_ptr<Session> session;
    std::uint64_t id;
    bool open = true;
  };
  std::shared_ptr<State> state_;
};

}  // namespace tikra::bridge
