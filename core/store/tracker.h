// The tracker store: the one live state document of a window and the only way to change it.
// Operations call change(fn): fn mutates the document (after checking everything, so a throw
// leaves it untouched), then the whole document is persisted. Changes made inside one Batch (a
// command's worth of work) are persisted once, at the end of the outermost batch; the store's
// pending slot coalesces whatever comes faster than the disk. The copy the writer stores is
// made on the writer thread when its write starts, not by change(), so an operation returns
// without copying a large document. A write never sees half a batch: when one is waiting as a
// batch opens, the document is copied then, and that copy is what the writer takes.
//
// Another window's newer revision replaces the document, unless this window has changed it
// since that revision was read (then this window's write lands later and wins). Applying it
// never writes. The change listener hears every landed write and every applied revision:
// {workspaceId, revision, changed, persistFailed}; `changed` lists the top-level members the
// changes named, and is empty when anything may have changed.
//
// The tracker also keeps the times of the document's entries (entry_times.h) for checks that
// look at every entry. They are made on the writer thread from the copy a write takes, so no
// operation waits for them; until then, after any change that may touch entries, there are none.
//
// A tracker belongs to one initialised session of its store (switching workspace means a new
// session and a new tracker) and must be destroyed before the store.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/model/entry_times.h"
#include "core/model/normalize.h"
#include "core/model/state.h"
#include "core/store/state_store.h"

namespace tikra::store {

struct StateChange {
  std::string workspaceId;
  std::int64_t revision = 0;
  std::vector<std::string> changed;
  bool persistFailed = false;
};

struct ReplaceResult {
  bool ok = true;
  model::DroppedCounts dropped;
  int droppedTotal = 0;
};

class Tracker {
 public:
  using ChangeListener = std::function<void(const StateChange&)>;

  // `initial` is the state initializeStorage returned for `store`.
  Tracker(StateStore& store, model::State initial);
  ~Tracker();
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;

  model::State state() const;
  // Reads the live document under the tracker's lock, without copying it.
  template <typename Fn>
  auto read(Fn&& fn) const {
    std::lock_guard lock(mutex_);
    return fn(static_cast<const model::State&>(state_));
  }

  // `changed`: the top-level members fn touches (empty: possibly all). Whatever changes
  // `entries` must name it, or entryTimes() would describe entries that are no longer there.
  void change(const std::function<void(model::State&)>& fn, std::vector<std::string> changed = {});

  class Batch {
   public:
    explicit Batch(Tracker& tracker);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Tracker& tracker_;
  };

  // The times of the live document's entries, or nullptr while they are not known. Only for
  // use inside a change() or read() callback: the lock it holds keeps them matching the entries
  // as the callback found them.
  const model::EntryTimes* entryTimes() const;

  bool persistFailed() const { return persistFailed_; }
  bool storageDegraded() const;

  // `document` is an already validated and unwrapped backup state. Throws UserError
  // "persistFailed" when it could not be stored (the in-memory state is replaced regardless).
  ReplaceResult replaceState(const model::Json& document);
  // Takes the backup's work data but keeps this workspace's company, settings and plugin
  // switches and settings; plugin data comes from the backup.
  ReplaceResult replaceWorkData(const model::Json& document);
  // A new empty document; with a single workspace, all storage is wiped first.
  void clearAll();
  void flushPersistence();
  bool requestPersistentStorage() const { return store_.requestPersistentStorage(); }

  void setChangeListener(ChangeListener listener);

 private:
  ReplaceResult replaceWith(model::Json document);
  void persistLocked();
  model::State snapshotForWriter();
  void entriesMayHaveChanged();
  void keepEntryTimes(const model::State& snapshot, std::uint64_t entriesVersion);
  void onWritten(const WriteOutcome& outcome);
  void onForeign(const ForeignState& foreign);
  void emit(const StateChange& change);

  StateStore& store_;
  const std::string workspaceId_;

  mutable std::mutex mutex_;
  model::State state_;
  int batchDepth_ = 0;
  bool dirty_ = false;
  bool sourcePending_ = false;             // the writer has yet to ask snapshotForWriter
  std::optional<model::State> batchBase_;  // the document as the open batch found it
  std::uint64_t entriesVersion_ = 0;       // counts changes that may have touched entries
  std::shared_ptr<const model::EntryTimes> entryTimes_;
  std::uint64_t entryTimesVersion_ = 0;  // the entriesVersion_ entryTimes_ were made at

  std::mutex listenerMutex_;
  ChangeListener listener_;
  std::optional<std::set<std::string>> changedSinceWrite_ = std::set<std::string>();
  std::atomic<bool> persistFailed_{false};

  std::function<void()> unsubscribe_;
};

}  // namespace tikra::store
