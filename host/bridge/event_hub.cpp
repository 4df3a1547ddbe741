/*
 * Broadcasts each event to the live sessions in a list of weak references. A publish first drops
 * destroyed or closed sessions, then sends while holding the hub lock, so concurrent publishes
 * reach every page in the same order.
 */
#include "host/bridge/event_hub.h"

#include <algorithm>

namespace tikra::bridge {

void EventHub::attach(const std::shared_ptr<Session>& session) {
  std::lock_guard lock(mutex_);
  // There is no duplicate check: a session attached twice receives each event twice.
  sessions_.push_back(session);
}

void EventHub::publish(const std::string& name, const Json& payload) {
  const Json message = {{"type", "event"}, {"name", name}, {"payload", payload}};
  std::lock_guard lock(mutex_);
  std::erase_if(sessions_, [](const auto& weak) {
    const auto session = weak.lock();
    return !session || session->closed();
  });
  for (const auto& weak : sessions_) {
    if (const auto session = weak.lock()) session->send(message);
  }
}

}  // namespace tikra::bridge
