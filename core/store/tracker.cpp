#include "core/store/tracker.h"

#include <algorithm>

#include "core/model/state_json.h"
#include "core/util/user_error.h"

namespace tikra::store {
namespace {

// Device secrets are only kept inside the state while it is encrypted at rest.
void removeDeviceSecrets(model::Json& document) {
  if (!document.is_object()) return;
  auto plugins = document.find("plugins");
  if (plugins == document.end() || !plugins->is_object()) return;
  auto settings = plugins->find("settings");
  if (settings == plugins->end() || !settings->is_object()) return;
  for (auto& [id, pluginSettings] : settings->items()) {
    if (pluginSettings.is_object()) pluginSettings.erase("deviceSecrets");
  }
}

}  // namespace

Tracker::Tracker(StateStore& store, model::State initial)
    : store_(store), workspaceId_(store.activeWorkspace().id), state_(std::move(initial)) {
  store_.setWriteObserver([this](const WriteOutcome& outcome) { onWritten(outcome); });
  unsubscribe_ = store_.subscribe([this](const ForeignState& foreign) { onForeign(foreign); });
}

Tracker::~Tracker() {
  unsubscribe_();
  store_.flushPersistence();
  store_.setWriteObserver(nullptr);
}

model::State Tracker::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

bool Tracker::storageDegraded() const {
  return store_.mode() == StorageMode::Limited;
}

void Tracker::setChangeListener(ChangeListener listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

void Tracker::change(const std::function<void(model::State&)>& fn,
                     std::vector<std::string> changed) {
  std::lock_guard lock(mutex_);
  fn(state_);
  if (changed.empty() || std::find(changed.begin(), changed.end(), "entries") != changed.end()) {
    entriesMayHaveChanged();
  }
  {
    std::lock_guard listenerLock(listenerMutex_);
    if (changed.empty()) {
      changedSinceWrite_.reset();
    } else if (changedSinceWrite_) {
      changedSinceWrite_->insert(changed.begin(), changed.end());
    }
  }
  dirty_ = true;
  if (batchDepth_ == 0) persistLocked();
}

void Tracker::persistLocked() {
  dirty_ = false;
  sourcePending_ = true;
  store_.persistFrom([this] { return snapshotForWriter(); });
}

model::State Tracker::snapshotForWriter() {
  model::State snapshot;
  std::uint64_t version = 0;
  {
    std::lock_guard lock(mutex_);
    sourcePending_ = false;
    if (batchDepth_ > 0 && batchBase_) {
      model::State base = std::move(*batchBase_);
      batchBase_.reset();
      return base;
    }
    snapshot = state_;
    version = entriesVersion_;
    if (entryTimes_ && entryTimesVersion_ == version) return snapshot;
  }
  keepEntryTimes(snapshot, version);
  return snapshot;
}

const model::EntryTimes* Tracker::entryTimes() const {
  return entryTimes_ && entryTimesVersion_ == entriesVersion_ ? entryTimes_.get() : nullptr;
}

// Under the lock.
void Tracker::entriesMayHaveChanged() {
  ++entriesVersion_;
}

// Made from the writer's copy outside the lock; kept only if no change touched entries since.
void Tracker::keepEntryTimes(const model::State& snapshot, std::uint64_t entriesVersion) {
  auto times = std::make_shared<const model::EntryTimes>(model::entryTimesOf(snapshot.entries));
  std::lock_guard lock(mutex_);
  if (entriesVersion_ != entriesVersion) return;
  entryTimes_ = std::move(times);
  entryTimesVersion_ = entriesVersion;
}

Tracker::Batch::Batch(Tracker& tracker) : tracker_(tracker) {
  std::lock_guard lock(tracker_.mutex_);
  if (++tracker_.batchDepth_ == 1 && tracker_.sourcePending_) tracker_.batchBase_ = tracker_.state_;
}

Tracker::Batch::~Batch() {
  std::lock_guard lock(tracker_.mutex_);
  if (--tracker_.batchDepth_ > 0) return;
  tracker_.batchBase_.reset();
  if (tracker_.dirty_) tracker_.persistLocked();
}

void Tracker::flushPersistence() {
  store_.flushPersistence();
}

void Tracker::onWritten(const WriteOutcome& outcome) {
  persistFailed_ = !outcome.ok;
  StateChange change{workspaceId_, outcome.revision, {}, !outcome.ok};
  {
    std::lock_guard lock(listenerMutex_);
    if (changedSinceWrite_)
      change.changed.assign(changedSinceWrite_->begin(), changedSinceWrite_->end());
    changedSinceWrite_ = std::set<std::string>();
  }
  emit(change);
}

void Tracker::onForeign(const ForeignState& foreign) {
  {
    std::lock_guard lock(mutex_);
    // A change queued after the revision was read will be stored above it: keep ours.
    if (batchDepth_ > 0 || dirty_ || store_.persistSequence() != foreign.persistSequence) return;
    state_ = foreign.state;
    entriesMayHaveChanged();
  }
  emit({workspaceId_, foreign.revision, {}, persistFailed_});
}

void Tracker::emit(const StateChange& change) {
  ChangeListener listener;
  {
    std::lock_guard lock(listenerMutex_);
    listener = listener_;
  }
  if (listener) listener(change);
}

ReplaceResult Tracker::replaceWith(model::Json document) {
  if (!store_.dataKeyActive()) removeDeviceSecrets(document);
  auto normalized = model::normalizeState(document, store_.now(), store_.site().defaultNames());
  std::shared_future<bool> written;
  {
    std::lock_guard lock(mutex_);
    state_ = std::move(normalized.state);
    entriesMayHaveChanged();
    {
      std::lock_guard listenerLock(listenerMutex_);
      changedSinceWrite_.reset();
    }
    dirty_ = false;
    sourcePending_ = false;
    written = store_.persistState(state_);
  }
  if (!written.get()) throw UserError("persistFailed");
  return {true, normalized.dropped, normalized.droppedTotal};
}

ReplaceResult Tracker::replaceState(const model::Json& document) {
  return replaceWith(document);
}

ReplaceResult Tracker::replaceWorkData(const model::Json& document) {
  model::Json merged = document.is_object() ? document : model::Json::object();
  const auto current = state();
  merged["company"] = model::toJson(current.company);
  merged["settings"] = model::toJson(current.settings);
  model::Json plugins = model::Json::object();
  plugins["enabled"] = current.plugins.enabled;
  plugins["settings"] = current.plugins.settings;
  const auto backupPlugins = document.is_object() ? document.find("plugins") : document.end();
  const bool hasData = document.is_object() && backupPlugins != document.end() &&
                       backupPlugins->is_object() && backupPlugins->contains("data");
  plugins["data"] = hasData ? (*backupPlugins)["data"] : model::Json::object();
  merged["plugins"] = std::move(plugins);
  return replaceWith(std::move(merged));
}

void Tracker::clearAll() {
  if (store_.registry().workspaces.size() == 1) store_.resetAllStorage();
  std::shared_future<bool> written;
  {
    std::lock_guard lock(mutex_);
    state_ = model::createEmptyState();
    entriesMayHaveChanged();
    {
      std::lock_guard listenerLock(listenerMutex_);
      changedSinceWrite_.reset();
    }
    dirty_ = false;
    sourcePending_ = false;
    written = store_.persistState(state_);
  }
  written.wait();
}

}  // namespace tikra::store
