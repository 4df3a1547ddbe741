/*
 * Implements the tracker's change cycle. apply runs an operation on the live state, queues it as
 * pending and announces it; the store's thread then calls takeWrite, written, catchUp and
 * snapshot, which move pending changes and the unwritten parts between taken, stored and rerun.
 * mutex_ guards the document and this bookkeeping. listenerMutex_ is taken inside it whenever an
 * event is sent, which keeps events in the order their changes happened. Whole-document
 * replacement validates and unwraps a backup, normalises it, applies it as one change and flushes
 * at once, so a failed store surfaces as a UserError.
 */
#include "core/store/tracker.h"

#include <iostream>

#include "core/model/device_secrets.h"
#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/safety/backup_validation.h"
#include "core/store/catch_up.h"

namespace tikra::store {

// revision_ starts at the store's current stored revision, which expectedRevision counts up from.
Tracker::Tracker(StateStore& store, model::State initial)
    : store_(store),
      workspaceId_(store.activeWorkspace().id),
      state_(std::move(initial)),
      revision_(store.storageStatus().revision) {
  // Attached last, once every member is set, so the store's calls reach a complete object.
  store_.attach(this);
}

Tracker::~Tracker() {
  // Flushes before detaching, so pending changes are still handed to the store for writing.
  store_.flushPersistence();
  store_.attach(nullptr);
}

model::State Tracker::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

bool Tracker::storageDegraded() const {
  return store_.mode() == StorageMode::Limited;
}

void Tracker::setListeners(TrackerListeners listeners) {
  std::lock_guard lock(listenerMutex_);
  listeners_ = std::move(listeners);
}

// ---- changes ---------------------------------------------------------------------------------

void Tracker::apply(const Operation& first, Operation again, Changes named) {
  {
    std::lock_guard lock(mutex_);
    Changes changes = named;
    // A throwing op leaves nothing recorded: the exception leaves apply before the pending entry
    // is pushed.
    first(state_, changes);
    if (changes.empty()) changes = Changes::everything();
    touched(changes);
    unwritten_.merge(changes);
    // Keeps `named` rather than what this run added, so a rerun in catchUp starts from what the
    // caller gave and names its records afresh.
    pending_.push_back({std::move(again), std::move(named), changes});
    // Inside a batch, changes collect for the batch's end and no write is requested here; the
    // outermost Batch's destructor announces them and requests the write.
    if (batchDepth_ > 0) {
      batchChanges_.merge(changes);
      return;
    }
    announce(changes);
  }
  // Requested after mutex_ is released, since the store's thread needs that lock in takeWrite.
  store_.requestWrite();
}

// Under the lock.
void Tracker::touched(const Changes& changes) {
  if (changes.touches("entries")) ++entriesVersion_;
}

// Under the lock: the next write stores what changes now, unless one is in flight already.
std::int64_t Tracker::expectedRevision() const {
  if (store_.mode() == StorageMode::Limited) return 0;
  // Example: stored revision 7 with no write in flight gives 8. With a write in flight, that write
  // becomes 8, so a change made now expects 9.
  return revision_ + (taken_ > 0 ? 2 : 1);
}

// Under the lock, so that events reach the listener in the order their changes happened.
void Tracker::announce(const Changes& changes) {
  announce(changes, expectedRevision());
}

void Tracker::announce(const Changes& changes, std::int64_t revision) {
  std::lock_guard lock(listenerMutex_);
  if (listeners_.changed) listeners_.changed({workspaceId_, revision, changes});
}

Tracker::Batch::Batch(Tracker& tracker) : tracker_(tracker) {
  std::lock_guard lock(tracker_.mutex_);
  ++tracker_.batchDepth_;
}

Tracker::Batch::~Batch() {
  {
    std::lock_guard lock(tracker_.mutex_);
    // Only the outermost batch announces; a batch that changed nothing neither announces nor
    // requests a write.
    if (--tracker_.batchDepth_ > 0) return;
    if (tracker_.batchChanges_.empty()) return;
    tracker_.announce(std::exchange(tracker_.batchChanges_, Changes()));
  }
  tracker_.store_.requestWrite();
}

const model::EntryTimes* Tracker::entryTimes() const {
  // Rebuilt only when entriesVersion_ has moved since the last build. The mutable cache is updated
  // without a lock of its own and relies on the caller holding mutex_.
  if (!entryTimes_ || entryTimesVersion_ != entriesVersion_) {
    entryTimes_ = std::make_shared<const model::EntryTimes>(model::entryTimesOf(state_.entries));
    entryTimesVersion_ = entriesVersion_;
  }
  return entryTimes_.get();
}

void Tracker::flushPersistence() {
  store_.flushPersistence();
}

// ---- what the store's thread asks ------------------------------------------------------------

std::optional<DocumentWrite> Tracker::takeWrite(bool whole) {
  std::lock_guard lock(mutex_);
  // The batch's end asks for the write again.
  if (batchDepth_ > 0) return std::nullopt;
  if (unwritten_.empty()) return std::nullopt;
  // `whole` writes every part of the document; otherwise only the parts no write has taken yet.
  auto write = documentWrite(state_, whole ? Changes::everything() : unwritten_);
  // Counts the pending changes in this write, because changes applied after it are appended behind
  // them and must stay pending when it succeeds.
  taken_ = pending_.size();
  takenChanges_ = std::exchange(unwritten_, Changes());
  return write;
}

void Tracker::written(Outcome outcome, std::int64_t revision) {
  std::lock_guard lock(mutex_);
  if (outcome == Outcome::Stored) {
    // Only the taken changes are dropped; any applied after takeWrite stay pending.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken_));
    revision_ = revision;
  } else {
    // A failed or retried write puts its parts back, so the next takeWrite writes them again.
    unwritten_.merge(takenChanges_);
  }
  taken_ = 0;
  takenChanges_ = Changes();
  // A retry is silent: no persisted event, and persistFailed_ keeps its value.
  if (outcome == Outcome::Retry) return;
  persistFailed_ = outcome == Outcome::Failed;
  std::lock_guard listenerLock(listenerMutex_);
  if (listeners_.persisted) {
    // On failure revision_ is still the last stored revision, which is what the event reports.
    listeners_.persisted({workspaceId_, revision_, outcome == Outcome::Failed});
  }
}

void Tracker::catchUp(std::int64_t revision, const Changes& changed, StoredState& stored) {
  std::lock_guard lock(mutex_);
  // What the pending changes touched goes back to its stored form too: they run again on it.
  Changes parts = changed;
  // Parts touched by pending changes are reset to stored form as well; otherwise an op such as an
  // increment would run again on top of its own earlier result and count twice.
  for (const auto& change : pending_) parts.merge(change.changes);
  takeStoredParts(state_, parts, stored);
  touched(parts);
  revision_ = revision;

  std::vector<UserError> refused;
  Changes again;
  for (auto it = pending_.begin(); it != pending_.end();) {
    Changes changes = it->named;
    try {
      // Reruns go oldest first, each on the result of the ones before it.
      it->op(state_, changes);
    } catch (const UserError& e) {
      refused.push_back(e);
      it = pending_.erase(it);
      continue;
    } catch (const std::exception& e) {
      std::cerr << "A change could not be applied again: " << e.what() << '\n';
      refused.emplace_back("errors.changeLost");
      it = pending_.erase(it);
      continue;
    }
    if (changes.empty()) changes = Changes::everything();
    touched(changes);
    it->changes = changes;
    again.merge(changes);
    ++it;
  }
  // Only what the reruns touched is left to write. Every unwritten part belonged to some pending
  // change, and was either reset to stored form or rewritten by a rerun.
  unwritten_ = again;
  parts.merge(again);
  // With nothing of its own left to store, the document is exactly the revision it took.
  announce(parts, pending_.empty() ? revision_ : expectedRevision());
  std::lock_guard listenerLock(listenerMutex_);
  if (!listeners_.refused) return;
  // Refusals reach the listener after the changed event, still under both locks.
  for (const auto& error : refused) listeners_.refused(error);
}

model::State Tracker::snapshot() {
  std::lock_guard lock(mutex_);
  // Marks every pending change as taken, like takeWrite, so written() settles them with the
  // outcome of storing this snapshot.
  taken_ = pending_.size();
  takenChanges_ = std::exchange(unwritten_, Changes());
  return state_;
}

// ---- replacing the whole document ------------------------------------------------------------

namespace {

// The state inside a backup, once it is known to be one: a wrapped document must never reach
// the merge whole, or its `data` would be ignored and its device secrets kept.
model::Json validatedState(model::Json document) {
  if (auto problem = safety::validateBackup(document)) throw UserError("errors." + *problem);
  model::Json parsed;
  model::Json* state = model::unwrapStateDocument(document, parsed);
  // unwrapStateDocument either points into `document` or fills `parsed`; the pointer comparison
  // picks which one to move out.
  return state == &parsed ? std::move(parsed) : std::move(*state);
}

}  // namespace

ReplaceResult Tracker::replaceWith(model::Json document, PluginFiles files) {
  if (!store_.dataKeyActive()) model::removeDeviceSecrets(document);
  if (files) store_.replaceFilesWithNextWrite(std::move(*files));
  auto normalized = model::normalizeState(document, store_.now(), store_.site().defaultNames());
  // Held as a shared pointer to const, so the op, which catchUp may run again, copies a pointer
  // rather than the whole state, and every run assigns the same replacement.
  auto replacement = std::make_shared<const model::State>(std::move(normalized.state));
  change([replacement](model::State& state) { state = *replacement; }, Changes::everything());
  store_.flushPersistence();
  // Checked right after the flush, so a failed store of this replacement becomes a UserError; the
  // in-memory state is already replaced by then.
  if (persistFailed_) throw UserError("errors.persistFailed");
  return {true, normalized.dropped, normalized.droppedTotal};
}

ReplaceResult Tracker::replaceState(model::Json document, PluginFiles files) {
  return replaceWith(validatedState(std::move(document)), std::move(files));
}

ReplaceResult Tracker::replaceWorkData(model::Json document, PluginFiles files) {
  model::Json merged = validatedState(std::move(document));
  const auto current = state();
  const auto backupPlugins = merged.find("plugins");
  const bool hasData = backupPlugins != merged.end() && backupPlugins->is_object() &&
                       backupPlugins->contains("data");
  model::Json plugins = model::Json::object();
  plugins["enabled"] = current.plugins.enabled;
  plugins["settings"] = current.plugins.settings;
  // Example: backup plugins {data: {x: 1}} give this workspace's enabled list and settings with
  // data {x: 1}. If the backup's `plugins` is missing, is not an object or lacks `data`, data
  // becomes {}.
  plugins["data"] = hasData ? std::move((*backupPlugins)["data"]) : model::Json::object();
  merged["company"] = model::toJson(current.company);
  merged["settings"] = model::toJson(current.settings);
  merged["plugins"] = std::move(plugins);
  return replaceWith(std::move(merged), std::move(files));
}

void Tracker::clearAll() {
  if (store_.registry().workspaces.size() == 1) store_.resetAllStorage();
  change([](model::State& state) { state = model::createEmptyState(); }, Changes::everything());
  store_.flushPersistence();
}

}  // namespace tikra::store
