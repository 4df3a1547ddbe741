/*
 * Forwards one call's progress messages to its page as {type: "channel", channel: id, message}.
 * Copies of a Channel share one State, so closing any copy silences all of them.
 */
#include "host/bridge/channel.h"

#include "host/bridge/session.h"

namespace tikra::bridge {

Channel::Channel(std::weak_ptr<Session> session, std::uint64_t id)
    : state_(std::make_shared<State>()) {
  state_->session = std::move(session);
  state_->id = id;
}

void Channel::send(const Json& message) const {
  // The lock is held across the session send, so close() waits for any send in flight. Once close
  // returns, no message can follow.
  std::lock_guard lock(state_->mutex);
  if (!state_->open) return;
  if (auto session = state_->session.lock()) {
    session->send({{"type", "channel"}, {"channel", state_->id}, {"message", message}});
  }
}

void Channel::close() const {
  std::lock_guard lock(state_->mutex);
  state_->open = false;
}

}  // namespace tikra::bridge
