/*
 * Keeps listeners under ids counted up from 1 and calls every listener except the sender's.
 */
#include "core/store/announcement_hub.h"

namespace tikra::store {

int AnnouncementHub::add(Listener listener) {
  std::lock_guard lock(mutex_);
  const int id = nextId_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void AnnouncementHub::remove(int id) {
  std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

void AnnouncementHub::announce(int senderId, const Announcement& announcement) {
  // The lock is held while listeners run, which is what lets remove promise they have stopped.
  std::lock_guard lock(mutex_);
  for (const auto& [id, listener] : listeners_) {
    if (id != senderId) listener(announcement);
  }
}

}  // namespace tikra::store
