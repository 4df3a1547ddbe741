// The tracker store: the one live state document of a window and the only way to change it.
//
// Operations call change(op, changes): op changes the document (after checking everything, so a
// throw leaves it untouched) and names what it touched (changes.h). The page hears of it at once
// (`changed`), with the revision the change is expected to be stored as; the store's thread then
// writes the parts it named and the page hears that separately (`persisted`). Changes that come
// faster than the disk are written together. Changes made inside one Batch (a command's worth of
// work) are heard of once, at its end, and no write ever holds part of a batch: while one is
// open, writes wait for it.
//
// A change stays pending until it is stored. When another window or process stored first, the
// document takes what they changed (catch_up.h) and every pending change runs again on top of
// it — so an operation must be able to run again later: it owns everything it reads (captures
// by value) and writes nothing but the document. One that is refused then is dropped, and the
// page is told (`refused`). Taking another writer's revision with nothing pending writes nothing.
//
// Events: changed {workspaceId, revision, changes}; persisted {workspaceId, revision,
// persistFailed}; refused (the UserError). Listeners run on the thread that caused them, in
// the order the events happened, and must not call back into the tracker.
//
// The tracker also keeps the times of the document's entries (entry_times.h) for checks that
// look at every entry; they are made when first asked after a change that touched entries.
//
// A tracker belongs to one initialised session of its store (switching workspace means a new
// session and a new tracker) and must be destroyed before the store.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/model/entry_times.h"
#include "core/model/normalize.h"
#include "core/model/state.h"
#include "core/store/changes.h"
#include "core/store/state_store.h"
#include "core/util/user_error.h"

namespace tikra::store {

struct StateChange {
  std::string workspaceId;
  std::int64_t revision = 0;  // expected: a write that meets another writer's lands above it
  Changes changes;
};

struct Persisted {
  std::string workspaceId;
  std::int64_t revision = 0;  // the stored revision (when it failed, the last one stored)
  bool persistFailed = false;
};

struct TrackerListeners {
  std::function<void(const StateChange&)> changed;
  std::function<void(const Persisted&)> persisted;
  std::function<void(const UserError&)> refused;
};

struct ReplaceResult {
  bool ok = true;
  model::DroppedCounts dropped;
  int droppedTotal = 0;
};

class Tracker final : private LiveDocument {
 public:
  // `initial` is the state initializeStorage returned for `store`.
  Tracker(StateStore& store, model::State initial);
  ~Tracker() override;
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;

  model::State state() const;
  // Reads the live document under the tracker's lock, without copying it.
  template <typename Fn>
  auto read(Fn&& fn) const {
    std::lock_guard lock(mutex_);
    return fn(static_cast<const model::State&>(state_));
  }

  // Runs `op` — op(state) or op(state, changes) — on the document and answers what it answers
  // the first time. `changes` names what it touches; op may name more as it runs (the records it
  // found to change). Nothing named at all means the whole document.
  template <typename Op>
  auto change(Op op, Changes changes = {});

  class Batch {
   public:
    explicit Batch(Tracker& tracker);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Tracker& tracker_;
  };

  // The times of the live document's entries. Only for use inside a change() or read() callback:
  // the lock it holds keeps them matching the entries as the callback found them.
  const model::EntryTimes* entryTimes() const;

  bool persistFailed() const { return persistFailed_; }
  bool storageDegraded() const;

  // `document` is a backup, a bare state document or a legacy export. It is validated first
  // (a refusal throws UserError "errors.<problem code>" and changes nothing) and unwrapped, so
  // only the state inside is merged. Throws UserError "errors.persistFailed" when it could not
  // be stored (the in-memory state is replaced regardless). `files`, when given, replace the
  // workspace's plugin files in the same transaction as the state.
  using PluginFiles = std::optional<std::vector<FileContent>>;
  ReplaceResult replaceState(model::Json document, PluginFiles files = std::nullopt);
  // Takes the backup's work data but keeps this workspace's company, settings and plugin
  // switches and settings; plugin data comes from the backup.
  ReplaceResult replaceWorkData(model::Json document, PluginFiles files = std::nullopt);
  // A new empty document; with a single workspace, all storage is wiped first.
  void clearAll();
  void flushPersistence();
  bool requestPersistentStorage() const { return store_.requestPersistentStorage(); }

  void setListeners(TrackerListeners listeners);

 private:
  using Operation = std::function<void(model::State&, Changes&)>;
  struct Pending {
    Operation op;
    Changes named;    // what change() was given
    Changes changes;  // what its last run touched
  };

  template <typename Op>
  static decltype(auto) run(const Op& op, model::State& state, Changes& changes) {
    if constexpr (std::is_invocable_v<const Op&, model::State&, Changes&>) {
      return op(state, changes);
    } else {
      return op(state);
    }
  }

  void apply(const Operation& first, Operation again, Changes named);
  ReplaceResult replaceWith(model::Json document, PluginFiles files);
  void touched(const Changes& changes);
  std::int64_t expectedRevision() const;
  void announce(const Changes& changes);
  void announce(const Changes& changes, std::int64_t revision);

  // LiveDocument, called by the store's thread.
  std::optional<DocumentWrite> takeWrite(bool whole) override;
  void written(Outcome outcome, std::int64_t revision) override;
  void catchUp(std::int64_t revision, const Changes& changed, StoredState& stored) override;
  model::State snapshot() override;

  StateStore& store_;
  const std::string workspaceId_;

  mutable std::mutex mutex_;
  model::State state_;
  std::int64_t revision_ = 0;    // the stored revision the document is based on
  std::deque<Pending> pending_;  // applied, not stored yet, oldest first
  Changes unwritten_;            // what no write has taken yet
  std::size_t taken_ = 0;        // pending changes in the write in flight
  Changes takenChanges_;
  int batchDepth_ = 0;
  Changes batchChanges_;
  std::uint64_t entriesVersion_ = 0;  // counts changes that touched entries
  mutable std::shared_ptr<const model::EntryTimes> entryTimes_;
  mutable std::uint64_t entryTimesVersion_ = 0;

  std::mutex listenerMutex_;
  TrackerListeners listeners_;
  std::atomic<bool> persistFailed_{false};
};

template <typename Op>
auto Tracker::change(Op op, Changes changes) {
  using Result = decltype(run(op, std::declval<model::State&>(), std::declval<Changes&>()));
  Operation again = [op](model::State& state, Changes& named) { run(op, state, named); };
  if constexpr (std::is_void_v<Result>) {
    apply(again, again, std::move(changes));
  } else {
    std::optional<Result> result;
    apply([&](model::State& state, Changes& named) { result.emplace(run(op, state, named)); },
          std::move(again), std::move(changes));
    return std::move(*result);
  }
}

}  // namespace tikra::store
