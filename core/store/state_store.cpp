#include "core/store/state_store.h"

#include <iostream>

#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/store/pref_keys.h"
#include "core/store/revision.h"
#include "core/store/stored_value.h"
#include "core/util/user_error.h"

namespace tikra::store {
namespace {

constexpr std::string_view kImportMarkerId = "local-storage-import-v1";
// A damaged record is repaired only while it is still the record that was read; another window
// storing over it in between means reading again, but not for ever.
constexpr int kRepairAttempts = 3;

std::int64_t systemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void logFailure(std::string_view step, const std::exception& e) {
  std::cerr << step << ' ' << e.what() << '\n';
}

}  // namespace

StateStore::StateStore(StorageSite& site, StoreHooks hooks)
    : site_(site), hooks_(std::move(hooks)), hubId_(site.hub().add([this](const Announcement&) {
        std::lock_guard lock(mutex_);
        watcherPoked_ = true;
        watcherWake_.notify_all();
      })) {}

StateStore::~StateStore() {
  site_.hub().remove(hubId_);
  shutdown();
}

std::int64_t StateStore::now() const {
  return hooks_.clock ? hooks_.clock() : systemNowMs();
}

StorageMode StateStore::mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

void StateStore::requireInitialized() const {
  if (mode() == StorageMode::Uninitialized) throw UserError("storage-not-initialized");
}

bool StateStore::lastWriteFailed() const {
  std::lock_guard lock(mutex_);
  return lastWriteFailed_;
}

std::uint64_t StateStore::persistSequence() const {
  std::lock_guard lock(mutex_);
  return persistSequence_;
}

bool StateStore::dataKeyActive() const {
  std::lock_guard lock(mutex_);
  return codec_ != nullptr;
}

void StateStore::setDataKey(std::shared_ptr<const EnvelopeCodec> codec) {
  std::lock_guard lock(mutex_);
  codec_ = std::move(codec);
}

void StateStore::setWriteObserver(WriteObserver observer) {
  std::lock_guard lock(mutex_);
  writeObserver_ = std::move(observer);
}

// ---- start-up -------------------------------------------------------------------------------

void StateStore::shutdown() {
  {
    std::unique_lock lock(mutex_);
    if (writer_.joinable()) writerIdle_.wait(lock, [&] { return !pending_ && !inFlight_; });
    stopping_ = true;
  }
  writerWake_.notify_all();
  watcherWake_.notify_all();
  if (writer_.joinable()) writer_.join();
  if (watcher_.joinable()) watcher_.join();
  std::lock_guard databaseLock(databaseMutex_);
  database_.reset();
  writerDatabase_.reset();
  watcherDatabase_.reset();
  std::lock_guard lock(mutex_);
  mode_ = StorageMode::Uninitialized;
  revision_ = 0;
  recheck_ = false;
  watcherPoked_ = false;
}

void StateStore::startThreads() {
  std::lock_guard lock(mutex_);
  stopping_ = false;
  writer_ = std::thread([this] { writerLoop(); });
  watcher_ = std::thread([this] { watcherLoop(); });
}

InitResult StateStore::initializeStorage(const StoreOptions& options) {
  shutdown();
  site_.reopenPreferences();
  return options.forceLimitedMode ? initializeLimited() : initializeDatabase();
}

InitResult StateStore::initializeDatabase() {
  const auto path = site_.databasePath();
  auto database = std::make_unique<Database>(path);
  {
    std::lock_guard lock(databaseMutex_);
    database_ = std::move(database);
  }
  try {
    auto registry = readRegistry();
    const auto active =
        workspace::selectActiveWorkspace(registry, site_.preferences().get(kActiveWorkspaceKey));
    {
      std::lock_guard lock(mutex_);
      registry_ = std::move(registry);
      activeId_ = active.id;
    }
    bool migrated = false;
    std::int64_t revision = 0;
    std::optional<LoadDamage> damage;
    auto state = openActiveRecord(migrated, revision, damage);
    auto writerDatabase = std::make_unique<Database>(path);
    auto watcherDatabase = std::make_unique<Database>(path);
    {
      std::lock_guard databaseLock(databaseMutex_);
      writerDatabase_ = std::move(writerDatabase);
      watcherDatabase_ = std::move(watcherDatabase);
    }
    {
      std::lock_guard lock(mutex_);
      mode_ = StorageMode::Database;
      revision_ = revision;
      lastWriteFailed_ = false;
    }
    startThreads();
    return {std::move(state),      StorageMode::Database, false, migrated, revision,
            estimateStorage(path), std::move(damage)};
  } catch (const SqliteError& e) {
    shutdown();
    throw StorageUnavailableError(e.what());
  } catch (...) {
    shutdown();
    throw;
  }
}

InitResult StateStore::initializeLimited() {
  auto& preferences = site_.preferences();
  workspace::Registry registry = workspace::defaultRegistry(now());
  if (const auto text = preferences.get(kWorkspacesKey)) {
    const auto value =
        readStoredValue(*text, nullptr, StoredValuePlace::Preference, kWorkspacesKey);
    registry = workspace::normalizeRegistry(value, now());
  }
  const auto active =
      workspace::selectActiveWorkspace(registry, preferences.get(kActiveWorkspaceKey));
  auto stored = loadFromPreferences(active);
  auto state = stored ? std::move(stored->loaded.state) : model::createEmptyState();
  auto damage = stored ? loadDamageOf(stored->loaded, std::nullopt) : std::nullopt;
  if (damage) {
    // The original first; only then the repaired document over it (a legacy key is never
    // written: its copy under the current key already is the repaired document).
    damage->original = setAsidePreference(stored->key, stored->raw);
    if (!stored->fromLegacy) preferences.set(stored->key, model::serializeState(state));
  }
  auto text = preferences.get(limitedStateKey(active)).value_or("");
  {
    std::lock_guard lock(mutex_);
    limitedText_ = std::move(text);
    registry_ = std::move(registry);
    activeId_ = active.id;
    mode_ = StorageMode::Limited;
    revision_ = 0;
    lastWriteFailed_ = false;
  }
  startThreads();
  return {std::move(state), StorageMode::Limited, true, false, 0, std::nullopt, std::move(damage)};
}

workspace::Registry StateStore::readRegistry() {
  std::shared_ptr<const EnvelopeCodec> codec;
  {
    std::lock_guard lock(mutex_);
    codec = codec_;
  }
  return store::readRegistry(*database_, codec.get(), now());
}

model::NormalizeResult StateStore::decodeState(std::string_view text, StoredValuePlace place,
                                               std::string_view key) {
  TextView view(text);
  return decodeState(view, place, key);
}

model::NormalizeResult StateStore::decodeState(TextSource& text, StoredValuePlace place,
                                               std::string_view key) {
  std::shared_ptr<const EnvelopeCodec> codec;
  {
    std::lock_guard lock(mutex_);
    codec = codec_;
  }
  return model::normalizeState(readStoredState(text, codec.get(), place, key), now(),
                               site_.defaultNames());
}

std::string StateStore::encode(const std::string& plainJson) const {
  std::shared_ptr<const EnvelopeCodec> codec;
  {
    std::lock_guard lock(mutex_);
    codec = codec_;
  }
  return storedText(plainJson, codec.get());
}

// Without a data key the serialised text itself is returned: no copy of a large document.
std::string StateStore::storedTextOf(const model::State& state) const {
  auto text = model::serializeState(state);
  if (!dataKeyActive()) return text;
  return encode(text);
}

std::string StateStore::recordIdOfActive() const {
  std::lock_guard lock(mutex_);
  const auto* active = registry_.find(activeId_);
  return active ? active->recordId : std::string(workspace::kDefaultRecordId);
}

model::State StateStore::openActiveRecord(bool& migrated, std::int64_t& revision,
                                          std::optional<LoadDamage>& damage) {
  const auto recordId = recordIdOfActive();
  // What was read ahead never lost anything (state_preload.h).
  if (auto preloaded = site_.takePreloadedState(recordId)) {
    revision = preloaded->revision;
    return std::move(preloaded->state);
  }
  for (int attempt = 1;; ++attempt) {
    std::optional<model::NormalizeResult> loaded;
    const bool found =
        database_->readStateBlocks(recordId, [&](std::int64_t storedRevision, TextSource& text) {
          revision = storedRevision;
          loaded = decodeState(text, StoredValuePlace::StateRecord, recordId);
        });
    if (!found) {
      revision = 1;
      return createActiveRecord(migrated, damage);
    }
    damage = loadDamageOf(*loaded, revision);
    if (!damage || repairRecord(recordId, loaded->state, revision, *damage)) {
      return std::move(loaded->state);
    }
    if (attempt == kRepairAttempts) {
      throw StorageUnavailableError("The damaged data could not be set aside: it keeps changing");
    }
  }
}

// In one transaction, and only while the record is still the one that was read (same
// revision): its text goes into the quarantine and the repaired document is stored over it.
// A damaged revision counts as none, so the repaired record starts again at 1.
bool StateStore::repairRecord(const std::string& recordId, const model::State& state,
                              std::int64_t& revision, LoadDamage& damage) {
  const auto data = storedTextOf(state);
  const auto at = now();
  try {
    Transaction transaction(database_->connection());
    const auto row = database_->readState(recordId);
    if (!row || row->revision != revision) return false;
    const auto next = nextRevision(row->revision, 0);
    if (!next) throw StorageUnavailableError("No revision is left above the stored one");
    damage.original = {recordId, database_->setAside({recordId, row->data, at}), {}};
    database_->putState(recordId, {*next, data, at});
    transaction.commit();
    revision = *next;
    return true;
  } catch (const SqliteError& e) {
    throw StorageUnavailableError(std::string("The damaged data could not be set aside: ") +
                                  e.what());
  }
}

// The first record of a workspace. Only the default workspace may start from the legacy
// preference data, and only once (the marker). What this start-up wrote is read back; when it
// differs, exactly what was written here is removed again — nothing that existed before.
model::State StateStore::createActiveRecord(bool& migrated, std::optional<LoadDamage>& damage) {
  const auto active = activeWorkspace();
  const auto& recordId = active.recordId;
  std::optional<PreferenceState> start;
  if (active.isDefault() && !database_->readMeta(kImportMarkerId)) {
    start = loadFromPreferences(active);
  }
  auto state = start ? std::move(start->loaded.state) : model::createEmptyState();
  const auto plain = model::serializeState(state);
  const auto data = encode(plain);
  const auto written = now();
  bool wroteMarker = false;
  {
    Transaction transaction(database_->connection());
    // Another window may have created the record while this one prepared it: theirs stands.
    if (const auto row = database_->readState(recordId)) {
      transaction.commit();
      return decodeState(row->data, StoredValuePlace::StateRecord, recordId).state;
    }
    database_->putState(recordId, {1, data, written});
    if (active.isDefault() && !database_->readMeta(kImportMarkerId)) {
      database_->putMeta(kImportMarkerId,
                         {nlohmann::json{{"completedAt", written}}.dump(), written});
      wroteMarker = true;
    }
    transaction.commit();
  }
  migrated = start && !start->loaded.replaced;

  const auto back = database_->readState(recordId);
  std::string backText = back ? back->data : std::string();
  if (hooks_.alterReadBack) hooks_.alterReadBack(backText);
  bool same = false;
  try {
    same =
        back && model::serializeState(
                    decodeState(backText, StoredValuePlace::StateRecord, recordId).state) == plain;
  } catch (const StorageError&) {
    same = false;
  }
  if (same) {
    // The legacy value stays under its key; the copy set aside is the one the user can download.
    damage = start ? loadDamageOf(start->loaded, std::nullopt) : std::nullopt;
    if (damage) damage->original = setAsidePreference(start->key, start->raw);
    return state;
  }

  Transaction transaction(database_->connection());
  if (const auto row = database_->readState(recordId);
      row && row->revision == 1 && row->data == data) {
    database_->deleteState(recordId);
  }
  if (wroteMarker) database_->deleteMeta(kImportMarkerId);
  transaction.commit();
  migrated = false;
  throw StorageError("storage-verification-failed", "The database migration verification failed");
}

std::string StateStore::limitedStateKey(const workspace::WorkspaceRecord& record) const {
  return scopedKey(kStateKey, record.keySuffix());
}

// The state kept under preference keys: limited mode, and the source of the legacy import.
std::optional<StateStore::PreferenceState> StateStore::loadFromPreferences(
    const workspace::WorkspaceRecord& record) {
  auto& preferences = site_.preferences();
  PreferenceState stored;
  stored.key = limitedStateKey(record);
  auto raw = preferences.get(stored.key);
  if (!raw && record.isDefault()) {
    for (const auto legacy : kLegacyStateKeys) {
      raw = preferences.get(legacy);
      if (!raw) continue;
      stored.key = std::string(legacy);
      stored.fromLegacy = true;
      break;
    }
  }
  if (!raw) return std::nullopt;
  stored.raw = std::move(*raw);
  const auto value = readStoredValue(stored.raw, nullptr, StoredValuePlace::Preference, stored.key);
  try {
    stored.loaded = model::normalizeState(value, now(), site_.defaultNames());
  } catch (const std::exception& e) {
    // Nothing of the value was taken: it is reported and set aside like any other loss.
    logFailure("Stored data could not be loaded:", e);
    stored.loaded = {};
    stored.loaded.replaced = true;
    return stored;
  }
  // A legacy value that held no document is not copied: there was nothing to take over.
  if (stored.fromLegacy && !stored.loaded.replaced) {
    try {
      preferences.set(kStateKey, model::serializeState(stored.loaded.state));
    } catch (const std::exception& e) {
      // The legacy value stays where it is; only the copy under the current key is missing.
      logFailure("Stored data could not be copied:", e);
    }
  }
  return stored;
}

// ---- reading and status ---------------------------------------------------------------------

StorageStatus StateStore::storageStatus() const {
  StorageStatus status;
  {
    std::lock_guard lock(mutex_);
    status.mode = mode_;
    status.degraded = mode_ == StorageMode::Limited;
    status.revision = revision_;
  }
  if (status.mode == StorageMode::Database) status.estimate = estimateStorage(site_.databasePath());
  return status;
}

std::function<void()> StateStore::subscribe(Subscriber subscriber) {
  std::lock_guard lock(mutex_);
  const int id = nextSubscriber_++;
  subscribers_.emplace(id, std::move(subscriber));
  return [this, id] {
    std::lock_guard deliveryLock(deliveryMutex_);
    std::lock_guard subscribersLock(mutex_);
    subscribers_.erase(id);
  };
}

// ---- writing --------------------------------------------------------------------------------

std::shared_future<bool> StateStore::persistState(const model::State& state) {
  auto copy = std::make_shared<model::State>(state);
  return persistFrom([copy] { return std::move(*copy); });
}

std::shared_future<bool> StateStore::persistFrom(StateSource source) {
  std::lock_guard lock(mutex_);
  if (mode_ == StorageMode::Uninitialized) {
    std::promise<bool> refused;
    refused.set_value(false);
    return refused.get_future().share();
  }
  ++persistSequence_;
  if (pending_) {
    pending_->source = std::move(source);
    return pending_->done;
  }
  auto promise = std::make_shared<std::promise<bool>>();
  pending_ = Pending{std::move(source), promise, promise->get_future().share()};
  writerWake_.notify_all();
  return pending_->done;
}

void StateStore::flushPersistence() {
  std::unique_lock lock(mutex_);
  writerIdle_.wait(lock, [&] { return !pending_ && !inFlight_; });
}

void StateStore::writerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    writerWake_.wait(lock, [&] { return stopping_ || pending_.has_value(); });
    if (!pending_) break;
    Pending job = std::move(*pending_);
    pending_.reset();
    inFlight_ = true;
    lock.unlock();

    if (hooks_.beforeWrite) hooks_.beforeWrite();
    WriteOutcome outcome;
    outcome.ok = writeOnce(job.source, outcome.revision);

    lock.lock();
    lastWriteFailed_ = !outcome.ok;
    const auto observer = writeObserver_;
    lock.unlock();
    if (observer) observer(outcome);
    job.promise->set_value(outcome.ok);

    lock.lock();
    inFlight_ = false;
    if (!pending_) {
      writerIdle_.notify_all();
      if (recheck_) {
        watcherPoked_ = true;
        watcherWake_.notify_all();
      }
    }
  }
}

bool StateStore::writeOnce(const StateSource& source, std::int64_t& revision) {
  try {
    model::State state = source();
    if (mode() == StorageMode::Limited) {
      writeLimited(state);
      revision = 0;
      site_.hub().announce(hubId_, {recordIdOfActive(), 0});
      return true;
    }
    if (!writeDatabase(state, revision)) return false;
    site_.hub().announce(hubId_, {recordIdOfActive(), revision});
    return true;
  } catch (const std::exception& e) {
    logFailure("State could not be persisted in the database:", e);
    return false;
  }
}

// The text of a large document is tens of megabytes: it is made once and handed to the database
// without further copies, and let go after the write.
bool StateStore::writeDatabase(const model::State& state, std::int64_t& revision) {
  std::int64_t own = 0;
  {
    std::lock_guard lock(mutex_);
    own = revision_;
  }
  const auto recordId = recordIdOfActive();
  StateRow row;
  row.data = storedTextOf(state);
  row.updatedAt = now();
  Transaction transaction(writerDatabase_->connection());
  const auto stored = writerDatabase_->stateRevision(recordId).value_or(0);
  const auto next = nextRevision(stored, own);
  if (!next) throw StorageError("revision-exhausted", "No revision is left above the stored one");
  revision = *next;
  row.revision = revision;
  writerDatabase_->putState(recordId, row);
  transaction.commit();
  std::lock_guard lock(mutex_);
  revision_ = std::max(revision_, revision);
  return true;
}

void StateStore::writeLimited(const model::State& state) {
  auto text = model::serializeState(state);
  site_.preferences().set(limitedStateKey(activeWorkspace()), text);
  std::lock_guard lock(mutex_);
  limitedText_ = std::move(text);
}

// ---- other writers --------------------------------------------------------------------------

void StateStore::watcherLoop() {
  std::int64_t lastVersion = 0;
  const bool limited = mode() == StorageMode::Limited;
  try {
    if (!limited) lastVersion = watcherDatabase_->dataVersion();
  } catch (const std::exception& e) {
    logFailure("Cross-window state could not be loaded:", e);
  }
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    watcherWake_.wait_for(lock, hooks_.pollInterval, [&] { return stopping_ || watcherPoked_; });
    if (stopping_) break;
    const bool poked = watcherPoked_;
    watcherPoked_ = false;
    lock.unlock();
    try {
      // The limited-mode key has no version to watch; reading it is what tells.
      const auto version = limited ? lastVersion : watcherDatabase_->dataVersion();
      if (limited || poked || version != lastVersion) {
        lastVersion = version;
        checkForeign();
      }
    } catch (const std::exception& e) {
      logFailure("Cross-window state could not be loaded:", e);
    }
    lock.lock();
  }
}

// Another window's document is taken only while this store has nothing pending or in flight: a
// write of ours that is still to come lands above it and wins, and taking the other document
// now would make this window show something that will not be stored.
void StateStore::checkForeign() {
  StorageMode mode = StorageMode::Uninitialized;
  std::int64_t own = 0;
  std::string ownText;
  {
    std::lock_guard lock(mutex_);
    mode = mode_;
    if (mode == StorageMode::Uninitialized) return;
    if (pending_ || inFlight_) {
      recheck_ = true;
      return;
    }
    recheck_ = false;
    own = revision_;
    ownText = limitedText_;
  }
  auto candidate = mode == StorageMode::Database ? readNewerRecord(own) : readChangedKey(ownText);
  if (candidate) deliverForeign(*candidate);
}

std::optional<StateStore::Candidate> StateStore::readNewerRecord(std::int64_t own) {
  const auto recordId = recordIdOfActive();
  // A damaged revision is no newer one: the next write or start repairs the record.
  const auto stored = watcherDatabase_->stateRevision(recordId);
  if (!stored || !isUsableRevision(*stored) || *stored <= own) return std::nullopt;
  std::optional<Candidate> candidate;
  watcherDatabase_->readStateBlocks(recordId, [&](std::int64_t revision, TextSource& text) {
    if (revision <= own || !isUsableRevision(revision)) return;
    candidate =
        Candidate{decodeState(text, StoredValuePlace::StateRecord, recordId).state, revision, {}};
  });
  return candidate;
}

std::optional<StateStore::Candidate> StateStore::readChangedKey(const std::string& ownText) {
  const auto key = limitedStateKey(activeWorkspace());
  auto text = site_.preferences().get(key);
  if (!text || *text == ownText) return std::nullopt;
  try {
    const auto value = readStoredValue(*text, nullptr, StoredValuePlace::Preference, key);
    return Candidate{model::normalizeState(value, now(), site_.defaultNames()).state, 0,
                     std::move(*text)};
  } catch (const StorageError&) {
    // Seen once is enough: the next start reports the damage.
    std::lock_guard lock(mutex_);
    limitedText_ = std::move(*text);
    throw;
  }
}

void StateStore::deliverForeign(const Candidate& candidate) {
  std::lock_guard deliveryLock(deliveryMutex_);
  std::vector<Subscriber> subscribers;
  std::uint64_t sequence = 0;
  {
    std::lock_guard lock(mutex_);
    if (pending_ || inFlight_) {
      recheck_ = true;
      return;
    }
    if (mode_ == StorageMode::Database && candidate.revision <= revision_) return;
    if (mode_ == StorageMode::Limited && candidate.text == limitedText_) return;
    revision_ = candidate.revision;
    limitedText_ = candidate.text;
    sequence = persistSequence_;
    for (const auto& [id, subscriber] : subscribers_) subscribers.push_back(subscriber);
  }
  for (const auto& subscriber : subscribers) {
    subscriber({candidate.state, candidate.revision, sequence});
  }
}

// ---- reset ----------------------------------------------------------------------------------

void StateStore::withDatabase(const std::function<void(Database&)>& fn) {
  std::lock_guard lock(databaseMutex_);
  try {
    if (database_) return fn(*database_);
    Database database(site_.databasePath());
    fn(database);
  } catch (const SqliteError& e) {
    throw StorageUnavailableError(e.what());
  }
}

void StateStore::resetAllStorage() {
  {
    std::lock_guard lock(mutex_);
    if (pending_) {
      pending_->promise->set_value(false);
      pending_.reset();
    }
  }
  flushPersistence();
  try {
    withDatabase([](Database& database) {
      Transaction transaction(database.connection());
      database.clearData();
      for (const auto& key : database.prefKeys("")) {
        if (isProductKey(key)) database.deletePref(key);
      }
      transaction.commit();
    });
  } catch (const StorageError& e) {
    // A database that cannot be opened holds nothing this run could clear.
    logFailure("The database could not be cleared:", e);
  }
  removeProductKeys(site_.preferences());
  removeProductKeys(site_.session());
  std::error_code ignored;
  std::filesystem::remove(site_.fallbackPath(), ignored);
  std::lock_guard lock(mutex_);
  codec_.reset();
  registry_ = workspace::defaultRegistry(now());
  activeId_ = registry_.workspaces.front().id;
}

}  // namespace tikra::store
