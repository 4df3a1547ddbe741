// The store of one window (one page session): the active workspace's state record, the
// workspace registry, plugin files, and coordination with other windows and processes.
//
// Modes: `Uninitialized` until initializeStorage succeeds; `Database` (SQLite); `Limited` (the
// state under preference keys, in the prefs table or — when the database cannot be opened — in
// the limited-mode file).
//
// Writes: persistState puts a deep copy into the one pending slot, persistFrom a source that the
// writer thread asks for the document when it starts the write (so the caller never waits for
// a copy of a large document); the writer stores one document at a time, so intermediate
// states are skipped. Each write is one transaction that stores
// revision = max(stored + 1, own + 1) (revision.h), so revisions never go back and the last
// writer wins.
//
// Loading: a stored document that loses anything to normalisation, or whose revision is damaged,
// has its original set aside before the repaired document is stored over it (load_damage.h);
// the start-up result says what was lost.
//
// Other writers: a watcher thread learns of other stores' writes (announcements from this
// process, PRAGMA data_version for other processes; in limited mode, a changed state key) and
// hands a newer revision of the active workspace to the subscribers — but only while this store has
// no write pending or in flight (its own write will land later and win).
// `ForeignState::persistSequence` lets a subscriber see whether a write was queued after the
// revision was taken; if so it must not apply it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/model/state.h"
#include "core/store/database.h"
#include "core/store/envelope.h"
#include "core/store/load_damage.h"
#include "core/store/storage_errors.h"
#include "core/store/storage_estimate.h"
#include "core/store/storage_site.h"
#include "core/workspace/registry.h"

namespace tikra::store {

enum class StorageMode { Uninitialized, Database, Limited };

struct StoreOptions {
  // Start in limited mode (the user's choice after the database failed to open).
  bool forceLimitedMode = false;
};

struct InitResult {
  model::State state;
  StorageMode mode = StorageMode::Uninitialized;
  bool degraded = false;
  bool migrated = false;  // the legacy preference data was imported
  std::int64_t revision = 0;
  std::optional<StorageEstimate> estimate;
  // What the stored document lost on loading, and where its original was set aside.
  std::optional<LoadDamage> damage;
};

struct StorageStatus {
  StorageMode mode = StorageMode::Uninitialized;
  bool degraded = false;
  std::optional<StorageEstimate> estimate;
  std::int64_t revision = 0;
};

struct ForeignState {
  model::State state;
  std::int64_t revision = 0;
  std::uint64_t persistSequence = 0;
};

struct WriteOutcome {
  bool ok = false;
  std::int64_t revision = 0;
};

// Test seams; production leaves them empty.
struct StoreHooks {
  std::function<std::int64_t()> clock;  // ms; the system clock when empty
  // Runs on the writer thread before each write, with no lock held.
  std::function<void()> beforeWrite;
  // May change the text read back after the first write of a workspace.
  std::function<void(std::string&)> alterReadBack;
  std::chrono::milliseconds pollInterval{250};
};

// Calls may come from any thread, except that initializeStorage and resetAllStorage must not
// overlap other calls on the same store (the host runs them on its one serial queue).
class StateStore {
 public:
  using Subscriber = std::function<void(const ForeignState&)>;
  using WriteObserver = std::function<void(const WriteOutcome&)>;
  // Called on the writer thread, with no lock of the store held, for the document to store; it
  // must answer a document at least as new as the one persistFrom was called for.
  using StateSource = std::function<model::State()>;

  explicit StateStore(StorageSite& site, StoreHooks hooks = {});
  ~StateStore();
  StateStore(const StateStore&) = delete;
  StateStore& operator=(const StateStore&) = delete;

  // Opens the store and the active workspace. Throws StorageIncompatibleError,
  // StorageUnavailableError, StoredDataCorruptError, StorageLockedError or StorageError.
  InitResult initializeStorage(const StoreOptions& options = {});

  // Resolves true once a write containing this copy (or a later one) landed.
  std::shared_future<bool> persistState(const model::State& state);
  // The same, with the document taken from `source` when the write starts. The source must stay
  // callable until flushPersistence returns.
  std::shared_future<bool> persistFrom(StateSource source);
  // Returns after the write in flight and every copy queued behind it landed (or failed).
  void flushPersistence();
  // The returned function unsubscribes. Subscribers run on the watcher thread.
  std::function<void()> subscribe(Subscriber subscriber);
  // Runs on the writer thread after every write.
  void setWriteObserver(WriteObserver observer);
  StorageStatus storageStatus() const;
  // Stored data here is a file that nothing evicts, so once initialised the answer is yes.
  bool requestPersistentStorage() const { return mode() != StorageMode::Uninitialized; }
  // Wipes every record, file, set-aside value and product preference; back to the default
  // registry. The page reloads afterwards.
  void resetAllStorage();

  // A null codec means no at-rest encryption.
  void setDataKey(std::shared_ptr<const EnvelopeCodec> codec);
  bool dataKeyActive() const;

  // Sets the damaged value aside (in the quarantine table, or as "<key>.corrupt-<ms>" in limited
  // mode) and removes it. When setting aside fails, the value stays unless the user already
  // downloaded the raw text; otherwise StorageError "discard-needs-download".
  void discardDamaged(const StoredDataCorruptError& damaged, bool rawDownloaded);
  // Values set aside earlier (database only), oldest first.
  std::vector<QuarantinedValue> quarantined();
  // The text of a value set aside while loading; nullopt when it is no longer there.
  std::optional<std::string> setAsideText(const SetAsideValue& value);

  void writeFile(std::string_view pluginId, std::string_view name, std::string_view text);
  std::optional<std::string> readFile(std::string_view pluginId, std::string_view name);
  std::vector<FileInfo> listFiles(std::string_view pluginId, std::string_view prefix = {});
  bool deleteFile(std::string_view pluginId, std::string_view name);
  std::vector<FileContent> collectFiles();
  int restoreFiles(const std::vector<FileContent>& files);

  // The workspace side (core/workspace/workspaces.h builds the operations on these).
  workspace::Registry registry() const;
  workspace::WorkspaceRecord activeWorkspace() const;
  // Stores the registry, then makes it the current one; throws UserError "workspaces-not-saved".
  void saveRegistry(const workspace::Registry& registry);
  // Stores the first revision of a new workspace's state.
  void createWorkspaceState(const workspace::WorkspaceRecord& record, const model::State& state);
  // Removes a workspace's state record and plugin files.
  void deleteWorkspaceData(const workspace::WorkspaceRecord& record);

  StorageSite& site() { return site_; }
  // The text a write of `state` stores: its JSON, sealed while a data key is set.
  std::string storedTextOf(const model::State& state) const;
  StorageMode mode() const;
  bool lastWriteFailed() const;
  // Counts persistState and persistFrom calls; see ForeignState.
  std::uint64_t persistSequence() const;
  std::int64_t now() const;
  // Throws UserError "storage-not-initialized" unless initialised.
  void requireInitialized() const;

 private:
  struct Pending {
    StateSource source;
    std::shared_ptr<std::promise<bool>> promise;
    std::shared_future<bool> done;
  };

  void shutdown();
  void startThreads();
  void writerLoop();
  bool writeOnce(const StateSource& source, std::int64_t& revision);
  bool writeDatabase(const model::State& state, std::int64_t& revision);
  void writeLimited(const model::State& state);
  // Another window's document, read while this store was idle.
  struct Candidate {
    model::State state;
    std::int64_t revision = 0;
    std::string text;  // limited mode: the stored text it came from
  };
  void watcherLoop();
  void checkForeign();
  std::optional<Candidate> readNewerRecord(std::int64_t own);
  std::optional<Candidate> readChangedKey(const std::string& ownText);
  void deliverForeign(const Candidate& candidate);
  InitResult initializeLimited();
  InitResult initializeDatabase();
  model::State openActiveRecord(bool& migrated, std::int64_t& revision,
                                std::optional<LoadDamage>& damage);
  bool repairRecord(const std::string& recordId, const model::State& state, std::int64_t& revision,
                    LoadDamage& damage);
  model::State createActiveRecord(bool& migrated, std::optional<LoadDamage>& damage);
  // A state kept under a preference key, with the key and the text it came from.
  struct PreferenceState {
    model::NormalizeResult loaded;
    std::string key;
    std::string raw;
    bool fromLegacy = false;
  };
  std::optional<PreferenceState> loadFromPreferences(const workspace::WorkspaceRecord& record);
  SetAsideValue setAsidePreference(const std::string& key, const std::string& raw);
  workspace::Registry readRegistry();
  std::string limitedStateKey(const workspace::WorkspaceRecord& record) const;
  std::string limitedFileKey(std::string_view pluginId, std::string_view name) const;
  std::string recordIdOfActive() const;
  model::NormalizeResult decodeState(std::string_view text, StoredValuePlace place,
                                     std::string_view key);
  model::NormalizeResult decodeState(TextSource& text, StoredValuePlace place,
                                     std::string_view key);
  std::string encode(const std::string& plainJson) const;
  // Runs `fn` on the store's connection, or on a short-lived one before initialisation.
  void withDatabase(const std::function<void(Database&)>& fn);

  StorageSite& site_;
  StoreHooks hooks_;
  const int hubId_;

  mutable std::mutex mutex_;
  StorageMode mode_ = StorageMode::Uninitialized;
  std::int64_t revision_ = 0;
  workspace::Registry registry_;
  std::string activeId_;
  std::shared_ptr<const EnvelopeCodec> codec_;
  std::map<int, Subscriber> subscribers_;
  int nextSubscriber_ = 1;
  WriteObserver writeObserver_;
  bool lastWriteFailed_ = false;
  std::string limitedText_;  // limited mode: the state text last written or taken by this store

  // Writer: one pending slot, one write in flight.
  std::condition_variable writerWake_;
  std::condition_variable writerIdle_;
  std::optional<Pending> pending_;
  bool inFlight_ = false;
  std::uint64_t persistSequence_ = 0;
  bool stopping_ = false;

  // Watcher: woken by announcements, by the writer going idle, or by the poll interval.
  std::condition_variable watcherWake_;
  bool watcherPoked_ = false;
  bool recheck_ = false;

  // Held while subscribers run, so that unsubscribing waits for a delivery in progress.
  std::mutex deliveryMutex_;
  std::mutex databaseMutex_;
  std::unique_ptr<Database> database_;  // for calls from the store's users
  std::unique_ptr<Database> writerDatabase_;
  std::unique_ptr<Database> watcherDatabase_;
  std::thread writer_;
  std::thread watcher_;
};

}  // namespace tikra::store
