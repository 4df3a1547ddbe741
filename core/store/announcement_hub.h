// Tells the stores of one process, at once, that one of them wrote a revision of a record, so
// windows in the same process need not wait for the database watcher. An announcement is only a
// hint: the receiver reads the record itself and applies the revision rule. Listeners run on the
// announcing thread and must only queue work, never block.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace tikra::store {

struct Announcement {
  std::string recordId;
  std::int64_t revision = 0;
};

class AnnouncementHub {
 public:
  using Listener = std::function<void(const Announcement&)>;

  int add(Listener listener);
  // After this returns, the listener is not running and will not run again.
  void remove(int id);
  // Calls every listener except the sender's own.
  void announce(int senderId, const Announcement& announcement);

 private:
  std::mutex mutex_;
  std::map<int, Listener> listeners_;
  int nextId_ = 1;
};

}  // namespace tikra::store
