/*
 * Keeps the page-to-session map and the teardown queue in a shared block guarded by one mutex, so
 * close hooks holding only a weak pointer to it can outlive this object safely. A closing page's
 * session is moved out under the lock and dropped on the teardown queue, where the tracker's final
 * write may block without holding the mutex or the closing thread.
 */
#include "host/workspace/core_sessions.h"

#include <future>

namespace tikra::host {

CoreSessions::CoreSessions(store::StorageSite& site)
    : site_(site), security_(site.preferences()), shared_(std::make_shared<Shared>()) {}

CoreSessions::~CoreSessions() {
  std::map<const bridge::Session*, std::shared_ptr<CoreSession>> remaining;
  {
    std::lock_guard lock(shared_->mutex);
    remaining.swap(shared_->open);
  }
  // Dropped outside the lock so final writes never block other callers.
  remaining.clear();
  awaitTeardowns();
}

std::shared_ptr<CoreSession> CoreSessions::of(bridge::Session& page) {
  std::shared_ptr<CoreSession> core;
  {
    std::lock_guard lock(shared_->mutex);
    if (const auto found = shared_->open.find(&page); found != shared_->open.end())
      return found->second;
    core = std::make_shared<CoreSession>(site_, page.weak_from_this());
    shared_->open.emplace(&page, core);
  }
  // Outside the lock: for a page that is already gone the hook runs at once.
  page.onClose([weak = std::weak_ptr<Shared>(shared_), key = &page] { release(weak, key); });
  return core;
}

void CoreSessions::release(const std::weak_ptr<Shared>& weak, const bridge::Session* page) {
  const auto shared = weak.lock();
  // After this object is gone, its destructor has already taken every open session.
  if (!shared) return;
  std::shared_ptr<CoreSession> core;
  {
    std::lock_guard lock(shared->mutex);
    const auto found = shared->open.find(page);
    if (found == shared->open.end()) return;
    core = std::move(found->second);
    shared->open.erase(found);
  }
  shared->teardown.post([core = std::move(core)]() mutable { core.reset(); });
}

void CoreSessions::shareDataKey() {
  const auto key = security_.dataKey();
  std::lock_guard lock(shared_->mutex);
  for (const auto& [page, core] : shared_->open) core->store().setDataKey(key);
}

void CoreSessions::awaitTeardowns() {
  std::promise<void> drained;
  auto done = drained.get_future();
  // Posted behind all earlier teardowns on the serial queue, so the promise is fulfilled only
  // after they finished.
  shared_->teardown.post([&drained] { drained.set_value(); });
  done.wait();
}

}  // namespace tikra::host
