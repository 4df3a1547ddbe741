#include "core/store/state_store.h"

#include <iostream>

#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/store/document_write.h"
#include "core/store/fixed_document.h"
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
    : site_(site),
      hooks_(std::move(hooks)),
      hubId_(site.hub().add([this](const Announcement&) {
        std::lock_guard lock(mutex_);
        poked_ = true;
        wake_.notify_all();
      })),
      fixed_(std::make_unique<FixedDocument>()) {}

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

bool StateStore::dataKeyActive() const {
  std::lock_guard lock(mutex_);
  return codec_ != nullptr;
}

void StateStore::setDataKey(std::shared_ptr<const EnvelopeCodec> codec) {
  std::lock_guard lock(mutex_);
  codec_ = std::move(codec);
}

std::shared_ptr<const EnvelopeCodec> StateStore::codec() const {
  std::lock_guard lock(mutex_);
  return codec_;
}

// ---- start-up -------------------------------------------------------------------------------

void StateStore::shutdown() {
  {
    std::unique_lock lock(mutex_);
    if (thread_.joinable()) idle_.wait(lock, [&] { return !writeRequested_ && !writing_; });
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard databaseLock(databaseMutex_);
  database_.reset();
  threadDatabase_.reset();
  std::lock_guard lock(mutex_);
  mode_ = StorageMode::Uninitialized;
  revision_ = 0;
  poked_ = false;
}

InitResult StateStore::initializeStorage(const StoreOptions& options) {
  shutdown();
  site_.reopenPreferences();
  return options.forceLimitedMode ? initializeLimited(options) : initializeDatabase(options);
}

workspace::WorkspaceRecord StateStore::openedWorkspace(const workspace::Registry& registry,
                                                       const StoreOptions& options) {
  if (options.pickWorkspace) {
    const auto* picked = registry.find(options.pickWorkspace(registry));
    if (!picked) throw UserError("workspace-not-found");
    return *picked;
  }
  return workspace::selectActiveWorkspace(registry, site_.preferences().get(kActiveWorkspaceKey));
}

InitResult StateStore::initializeDatabase(const StoreOptions& options) {
  const auto path = site_.databasePath();
  auto database = std::make_unique<Database>(path);
  {
    std::lock_guard lock(databaseMutex_);
    database_ = std::move(database);
  }
  try {
    auto registry = readRegistry();
    const auto active = openedWorkspace(registry, options);
    {
      std::lock_guard lock(mutex_);
      registry_ = std::move(registry);
      activeId_ = active.id;
    }
    bool migrated = false;
    std::int64_t revision = 0;
    std::optional<LoadDamage> damage;
    auto state = openActiveRecord(migrated, revision, damage);
    auto threadDatabase = std::make_unique<Database>(path);
    {
      std::lock_guard databaseLock(databaseMutex_);
      threadDatabase_ = std::move(threadDatabase);
    }
    {
      std::lock_guard lock(mutex_);
      mode_ = StorageMode::Database;
      revision_ = revision;
      lastWriteFailed_ = false;
    }
    startThread();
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

InitResult StateStore::initializeLimited(const StoreOptions& options) {
  auto& preferences = site_.preferences();
  workspace::Registry registry = workspace::defaultRegistry(now());
  if (const auto text = preferences.get(kWorkspacesKey)) {
    const auto value =
        readStoredValue(*text, nullptr, StoredValuePlace::Preference, kWorkspacesKey);
    registry = workspace::normalizeRegistry(value, now());
  }
  const auto active = openedWorkspace(registry, options);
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
  startThread();
  return {std::move(state), StorageMode::Limited, true, false, 0, std::nullopt, std::move(damage)};
}

workspace::Registry StateStore::readRegistry() {
  return store::readRegistry(*database_, codec().get(), now());
}

model::NormalizeResult StateStore::decodeState(std::string_view text, StoredValuePlace place,
                                               std::string_view key) {
  TextView view(text);
  return decodeState(view, place, key);
}

model::NormalizeResult StateStore::decodeState(TextSource& text, StoredValuePlace place,
                                               std::string_view key) {
  return model::normalizeState(readStoredState(text, codec().get(), place, key), now(),
                               site_.defaultNames());
}

std::string StateStore::encode(const std::string& plainJson) const {
  return storedText(plainJson, codec().get());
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
  // What was read ahead lay in rows and never lost anything (state_preload.h).
  if (auto preloaded = site_.takePreloadedState(recordId)) {
    revision = preloaded->revision;
    return std::move(preloaded->state);
  }
  auto rows = database_->stateRows();
  for (int attempt = 1;; ++attempt) {
    std::optional<model::NormalizeResult> loaded;
    const bool found =
        rows.readDocument(recordId, codec().get(), [&](const StateHead& head, TextSource& text) {
          revision = head.revision;
          loaded = decodeState(text, StoredValuePlace::StateRecord, recordId);
        });
    if (!found) {
      revision = 1;
      return createActiveRecord(migrated, damage);
    }
    damage = loadDamageOf(*loaded, revision);
    // A record stored whole stays so until its first write, which stores it in rows.
    if (!damage || storeLoaded(recordId, loaded->state, revision, damage ? &*damage : nullptr)) {
      return std::move(loaded->state);
    }
    if (attempt == kRepairAttempts) {
      throw StorageUnavailableError("The damaged data could not be set aside: it keeps changing");
    }
  }
}

// In one transaction, and only while the record is still the one that was read (same
// revision): the damaged record's text goes into the quarantine, and the loaded document is
// stored in rows over it. A damaged revision counts as none, so the stored record starts again
// at 1.
bool StateStore::storeLoaded(const std::string& recordId, const model::State& state,
                             std::int64_t& revision, LoadDamage* damage) {
  const auto write = documentWrite(state, Changes::everything());
  const auto at = now();
  try {
    Transaction transaction(database_->connection());
    auto rows = database_->stateRows();
    const auto head = rows.head(recordId);
    if (!head || head->revision != revision) return false;
    const auto next = nextRevision(head->revision, 0);
    if (!next) throw StorageUnavailableError("No revision is left above the stored one");
    if (damage) {
      damage->original = {
          recordId, database_->setAside({recordId, *rows.storedText(recordId), at}), {}};
    }
    rows.write(recordId, write, codec().get(), *next, at);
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
  const auto written = now();
  auto rows = database_->stateRows();
  bool wroteMarker = false;
  {
    Transaction transaction(database_->connection());
    // Another window may have created the record while this one prepared it: theirs stands.
    if (rows.head(recordId)) {
      std::optional<model::State> theirs;
      rows.readDocument(recordId, codec().get(), [&](const StateHead&, TextSource& text) {
        theirs = decodeState(text, StoredValuePlace::StateRecord, recordId).state;
      });
      transaction.commit();
      return std::move(*theirs);
    }
    rows.write(recordId, documentWrite(state, Changes::everything()), codec().get(), 1, written);
    if (active.isDefault() && !database_->readMeta(kImportMarkerId)) {
      database_->putMeta(kImportMarkerId,
                         {nlohmann::json{{"completedAt", written}}.dump(), written});
      wroteMarker = true;
    }
    transaction.commit();
  }
  migrated = start && !start->loaded.replaced;

  std::optional<std::string> back;
  rows.readDocument(recordId, codec().get(),
                    [&](const StateHead&, TextSource& text) { back = wholeText(text); });
  if (back && hooks_.alterReadBack) hooks_.alterReadBack(*back);
  bool same = false;
  try {
    same = back && model::serializeState(
                       decodeState(*back, StoredValuePlace::StateRecord, recordId).state) == plain;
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
  if (const auto head = rows.head(recordId);
      head && head->revision == 1 && head->updatedAt == written) {
    rows.remove(recordId);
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
    writeRequested_ = false;
  }
  fixed_->drop();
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
