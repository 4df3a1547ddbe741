// A whole document to store, for callers without a tracker (StateStore::persistState): the
// store's thread writes it like a live document's changes, but always whole. A newer copy
// replaces one that waits; both resolve with the write that stores the newer one. It replaces
// everything, so another writer's changes are nothing it has to apply again.
#pragma once

#include <future>
#include <mutex>
#include <optional>

#include "core/model/state.h"
#include "core/store/live_document.h"

namespace tikra::store {

class FixedDocument final : public LiveDocument {
 public:
  std::shared_future<bool> put(const model::State& state) {
    std::lock_guard lock(mutex_);
    if (!waiting_) {
      waiting_.emplace();
      waiting_->done = waiting_->promise.get_future().share();
    }
    waiting_->state = state;
    return waiting_->done;
  }

  // Resolves whatever waits as not stored.
  void drop() {
    std::lock_guard lock(mutex_);
    if (waiting_) waiting_->promise.set_value(false);
    waiting_.reset();
  }

  std::optional<DocumentWrite> takeWrite(bool) override {
    std::lock_guard lock(mutex_);
    if (!waiting_) return std::nullopt;
    taken_ = std::move(waiting_);
    waiting_.reset();
    return documentWrite(taken_->state, Changes::everything());
  }

  void written(Outcome outcome, std::int64_t) override {
    std::lock_guard lock(mutex_);
    if (!taken_) return;
    if (outcome == Outcome::Retry && !waiting_) {
      waiting_ = std::move(taken_);
    } else {
      taken_->promise.set_value(outcome == Outcome::Stored);
    }
    taken_.reset();
  }

  void catchUp(std::int64_t, const Changes&, StoredState&) override {}

  model::State snapshot() override {
    std::lock_guard lock(mutex_);
    taken_ = std::move(waiting_);
    waiting_.reset();
    return taken_ ? taken_->state : model::createEmptyState();
  }

 private:
  struct Copy {
    model::State state;
    std::promise<bool> promise;
    std::shared_future<bool> done;
  };

  std::mutex mutex_;
  std::optional<Copy> waiting_;
  std::optional<Copy> taken_;
};

}  // namespace tikra::store
