// The store of one window (one page session): the active workspace's state record, the
// workspace registry, plugin files, and coordination with other windows and processes.
//
// Modes: `Uninitialized` until initializeStorage succeeds; `Database` (SQLite); `Limited` (the
// state under preference keys, in the prefs table or — when the database cannot be opened — in
// the limited-mode file).
//
// Writes: the window's live document (a Tracker, live_document.h) attaches itself and asks for
// writes with requestWrite(); requests that come faster than the disk collapse into one. The
// store's one thread then writes, in one transaction, what the document has not stored yet —
// the rows of the parts its changes named (state_rows.h) — and only on top of the revision the
// document is based on: when another writer stored first, the document first takes what that
// writer changed and applies its own pending changes again (compare and swap; no stored change
// is ever written over). Each write stores the revision above the stored one (revision.h).
// persistState stores a whole document for callers without a tracker.
//
// Loading: a stored document that loses anything to normalisation, or whose revision is damaged,
// has its original set aside before the repaired document is stored over it (load_damage.h);
// the start-up result says what was lost. A document stored whole (state_rows.h) is stored in
// rows by its first write.
//
// Other writers: the store's thread also learns of other stores' writes (announcements from this
// process, PRAGMA data_version for other processes; in limited mode, a changed state key) and
// hands a newer revision of the active workspace to the document.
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
#include "core/store/live_document.h"
#include "core/store/load_damage.h"
#include "core/store/storage_errors.h"
#include "core/store/storage_estimate.h"
#include "core/store/storage_site.h"
#include "core/workspace/registry.h"

namespace tikra::store {

class FixedDocument;

enum class StorageMode { Uninitialized, Database, Limited };

struct StoreOptions {
  // Start in limited mode (the user's choice after the database failed to open).
  bool forceLimitedMode = false;
  // Opens the workspace this picks from the registry instead of the one the preferences name,
  // without changing which one the window opens next (the command line's --workspace). May
  // throw a UserError; nothing is opened then.
  std::function<std::string(const workspace::Registry&)> pickWorkspace = {};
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

// Test seams; production leaves them empty.
struct StoreHooks {
  std::function<std::int64_t()> clock;  // ms; the system clock when empty
  // Runs on the store's thread before each write, with no lock held.
  std::function<void()> beforeWrite;
  // May change the text read back after the first write of a workspace.
  std::function<void(std::string&)> alterReadBack;
  std::chrono::milliseconds pollInterval{250};
  // Runs inside changeDataEncryption's transaction, just before its commit.
  std::function<void()> beforeEncryptionCommit;
};

// Calls may come from any thread, except that initializeStorage and resetAllStorage must not
// overlap other calls on the same store (the host runs them on its one serial queue).
class StateStore {
 public:
  explicit StateStore(StorageSite& site, StoreHooks hooks = {});
  ~StateStore();
  StateStore(const StateStore&) = delete;
  StateStore& operator=(const StateStore&) = delete;

  // Opens the store and the active workspace. Throws StorageIncompatibleError,
  // StorageUnavailableError, StoredDataCorruptError, StorageLockedError or StorageError.
  InitResult initializeStorage(const StoreOptions& options = {});

  // The live document this store keeps stored, based on the revision initializeStorage
  // returned; null detaches it (after flushPersistence). One at a time.
  void attach(LiveDocument* document);
  // The attached document changed: a write follows soon.
  void requestWrite();
  // For callers without a document: stores `state` whole. Resolves true once a write containing
  // this copy (or a later one) landed.
  std::shared_future<bool> persistState(const model::State& state);
  // Returns after every write requested so far landed (or failed).
  void flushPersistence();
  StorageStatus storageStatus() const;
  // Stored data here is a file that nothing evicts, so once initialised the answer is yes.
  bool requestPersistentStorage() const { return mode() != StorageMode::Uninitialized; }
  // Wipes every record, file, set-aside value and product preference; back to the default
  // registry. The page reloads afterwards.
  void resetAllStorage();

  // A null codec means no at-rest encryption.
  void setDataKey(std::shared_ptr<const EnvelopeCodec> codec);
  bool dataKeyActive() const;
  // Switches at-rest encryption on (`next` and its key parameters' text), to another key, or off
  // (null, nullopt): every workspace's record and the registry are opened with the current key
  // and stored with `next`, and the key parameters (kDataCryptoKey) are stored or removed, all
  // in one transaction. A failure or a kill at any point leaves the old encryption complete,
  // and the current key stays. Writes of this window wait meanwhile and follow with `next`.
  // Database mode only: StorageError "data-encryption-needs-indexeddb" otherwise.
  void changeDataEncryption(std::shared_ptr<const EnvelopeCodec> next,
                            const std::optional<std::string>& keyParameters);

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
  // Files that replace all of the active workspace's files in the transaction of the next
  // state write (a restore: state and files land together or not at all). A write that fails
  // keeps them for the next one. In limited mode, which has no transactions, they replace the
  // files at once. Files with an invalid address or text are left out; answers how many remain.
  int replaceFilesWithNextWrite(std::vector<FileContent> files);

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
  // The document as one text, as backups and downloads carry it: its JSON, sealed while a data
  // key is set.
  std::string storedTextOf(const model::State& state) const;
  StorageMode mode() const;
  bool lastWriteFailed() const;
  std::int64_t now() const;
  // Throws UserError "storage-not-initialized" unless initialised.
  void requireInitialized() const;

 private:
  class DatabaseState;

  void shutdown();
  void startThread();
  void run();
  void writeOnce();
  void writeDatabase(LiveDocument& document);
  std::optional<std::vector<FileContent>> takePendingFiles();
  void putBackPendingFiles(std::optional<std::vector<FileContent>> files);
  void writeLimited(LiveDocument& document);
  void catchUp();
  void catchUpDatabase(LiveDocument& document);
  void catchUpLimited(LiveDocument& document);
  // Runs `use` on the attached document (else the fixed one, if any) on the store's thread.
  // attach() waits while it runs: a document that detaches itself is never used once gone.
  void withDocument(const std::function<void(LiveDocument&)>& use);
  InitResult initializeLimited(const StoreOptions& options);
  InitResult initializeDatabase(const StoreOptions& options);
  workspace::WorkspaceRecord openedWorkspace(const workspace::Registry& registry,
                                             const StoreOptions& options);
  model::State openActiveRecord(bool& migrated, std::int64_t& revision,
                                std::optional<LoadDamage>& damage);
  // Stores a repaired document in rows over the record it came from, setting the original aside
  // first; false when the record changed since it was read.
  bool storeLoaded(const std::string& recordId, const model::State& state, std::int64_t& revision,
                   LoadDamage* damage);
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
  std::shared_ptr<const EnvelopeCodec> codec() const;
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
  // The revision the document is based on: the last one this store wrote or took.
  std::int64_t revision_ = 0;
  workspace::Registry registry_;
  std::string activeId_;
  std::shared_ptr<const EnvelopeCodec> codec_;
  LiveDocument* document_ = nullptr;
  bool documentHeld_ = false;  // the store's thread is using document_ (withDocument)
  std::condition_variable documentReleased_;
  std::unique_ptr<FixedDocument> fixed_;
  bool lastWriteFailed_ = false;
  std::optional<std::vector<FileContent>> pendingFiles_;
  std::string limitedText_;  // limited mode: the state text last written or taken by this store

  // The store's thread: writes when asked, catches up when poked or when the file changed.
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool writeRequested_ = false;
  bool writing_ = false;
  bool paused_ = false;  // changeDataEncryption runs: no write, no catching up
  bool poked_ = false;
  bool stopping_ = false;

  std::mutex databaseMutex_;
  std::unique_ptr<Database> database_;  // for calls from the store's users
  std::unique_ptr<Database> threadDatabase_;
  std::thread thread_;
};

}  // namespace tikra::store
