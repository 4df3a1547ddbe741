// The store's thread: writing what the live document has not stored yet, and taking in what
// other writers stored.
#include <iostream>

#include "core/model/state_json.h"
#include "core/store/fixed_document.h"
#include "core/store/revision.h"
#include "core/store/state_store.h"
#include "core/store/stored_value.h"

namespace tikra::store {
namespace {

void logFailure(std::string_view step, const std::exception& e) {
  std::cerr << step << ' ' << e.what() << '\n';
}

// Inside the state write's transaction: a restore's files land with its state or not at all.
void replaceFiles(Database& database, std::string_view recordId,
                  const std::vector<FileContent>& files, std::int64_t at) {
  database.deleteFilesOf(recordId);
  for (const auto& file : files)
    database.putFile(recordId, file.pluginId, file.name, file.text, at);
}

}  // namespace

// The active record as the store's thread reads it, inside the transaction it is in.
class StateStore::DatabaseState final : public StoredState {
 public:
  DatabaseState(StateStore& store, Database& database, std::string recordId)
      : store_(store),
        rows_(database.stateRows()),
        database_(database),
        recordId_(std::move(recordId)),
        codec_(store.codec()) {}

  model::NormalizeResult whole() override {
    std::optional<model::NormalizeResult> loaded;
    database_.readStateBlocks(recordId_, codec_.get(), [&](std::int64_t, TextSource& text) {
      loaded = store_.decodeState(text, StoredValuePlace::StateRecord, recordId_);
    });
    if (!loaded) throw StorageUnavailableError("The workspace's record is gone");
    return std::move(*loaded);
  }
  std::optional<std::string> member(std::string_view name) override {
    return rows_.member(recordId_, name, codec_.get());
  }
  std::vector<StoredRecord> records(std::string_view collection,
                                    const Changes::IdSet* ids) override {
    return rows_.records(recordId_, collection, ids, codec_.get());
  }
  model::Ms now() override { return store_.now(); }
  model::DefaultNames names() override { return store_.site_.defaultNames(); }

 private:
  StateStore& store_;
  StateRows rows_;
  Database& database_;
  std::string recordId_;
  std::shared_ptr<const EnvelopeCodec> codec_;
};

// Another window's document in limited mode: the text under the state key.
class LimitedState final : public StoredState {
 public:
  LimitedState(model::NormalizeResult loaded, model::Ms now)
      : loaded_(std::move(loaded)), now_(now) {}
  model::NormalizeResult whole() override { return loaded_; }
  std::optional<std::string> member(std::string_view) override { return std::nullopt; }
  std::vector<StoredRecord> records(std::string_view, const Changes::IdSet*) override { return {}; }
  model::Ms now() override { return now_; }
  model::DefaultNames names() override { return {}; }

 private:
  model::NormalizeResult loaded_;
  model::Ms now_;
};

// ---- requests ------------------------------------------------------------------------------

void StateStore::attach(LiveDocument* document) {
  std::unique_lock lock(mutex_);
  documentReleased_.wait(lock, [this] { return !documentHeld_; });
  document_ = document;
}

void StateStore::withDocument(const std::function<void(LiveDocument&)>& use) {
  LiveDocument* target = nullptr;
  {
    std::lock_guard lock(mutex_);
    target = document_ ? document_ : fixed_.get();
    if (!target) return;
    documentHeld_ = true;
  }
  const auto release = [this] {
    std::lock_guard lock(mutex_);
    documentHeld_ = false;
    documentReleased_.notify_all();
  };
  try {
    use(*target);
  } catch (...) {
    release();
    throw;
  }
  release();
}

void StateStore::requestWrite() {
  std::lock_guard lock(mutex_);
  if (mode_ == StorageMode::Uninitialized) return;
  writeRequested_ = true;
  wake_.notify_all();
}

std::shared_future<bool> StateStore::persistState(const model::State& state) {
  {
    std::lock_guard lock(mutex_);
    if (document_) throw std::logic_error("persistState while a tracker keeps the document");
    if (mode_ == StorageMode::Uninitialized) {
      std::promise<bool> refused;
      refused.set_value(false);
      return refused.get_future().share();
    }
  }
  auto done = fixed_->put(state);
  requestWrite();
  return done;
}

void StateStore::flushPersistence() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return !writeRequested_ && !writing_; });
}

// ---- the store's thread --------------------------------------------------------------------

void StateStore::startThread() {
  std::lock_guard lock(mutex_);
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
}

void StateStore::run() {
  std::int64_t seenVersion = 0;
  const bool limited = mode() == StorageMode::Limited;
  try {
    if (!limited) seenVersion = threadDatabase_->dataVersion();
  } catch (const std::exception& e) {
    logFailure("Cross-window state could not be loaded:", e);
  }
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait_for(lock, hooks_.pollInterval,
                   [&] { return stopping_ || (!paused_ && (writeRequested_ || poked_)); });
    if (writeRequested_ && !paused_) {
      writeRequested_ = false;
      writing_ = true;
      lock.unlock();
      writeOnce();
      lock.lock();
      writing_ = false;
      if (!writeRequested_) idle_.notify_all();
      continue;
    }
    if (stopping_) break;
    if (paused_) continue;
    const bool poked = std::exchange(poked_, false);
    lock.unlock();
    try {
      // The limited-mode key has no version to watch; reading it is what tells. A commit of
      // this store's own connection leaves its data_version as it was.
      const auto version = limited ? seenVersion : threadDatabase_->dataVersion();
      if (limited || poked || version != seenVersion) {
        seenVersion = version;
        catchUp();
      }
    } catch (const std::exception& e) {
      logFailure("Cross-window state could not be loaded:", e);
    }
    lock.lock();
  }
}

void StateStore::writeOnce() {
  if (hooks_.beforeWrite) hooks_.beforeWrite();
  withDocument([this](LiveDocument& target) {
    if (mode() == StorageMode::Limited) {
      writeLimited(target);
    } else {
      writeDatabase(target);
    }
  });
}

// One transaction: the stored revision is checked against the one the document is based on
// (another writer's revision is taken in first), then what the document has not stored yet is
// written as the next revision. Holding the write lock from the check to the commit is what
// makes the check a compare and swap.
void StateStore::writeDatabase(LiveDocument& target) {
  const auto recordId = recordIdOfActive();
  auto files = takePendingFiles();
  bool whole = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool taken = false;
    try {
      Transaction transaction(threadDatabase_->connection());
      auto rows = threadDatabase_->stateRows();
      const auto head = rows.head(recordId);
      std::int64_t own = 0;
      {
        std::lock_guard lock(mutex_);
        own = revision_;
      }
      // A damaged stored revision counts as none: the document is written whole above it.
      const bool usable = head && isUsableRevision(head->revision);
      if (usable && head->revision != own) {
        const auto changed = rows.changesBetween(recordId, own, head->revision);
        DatabaseState stored(*this, *threadDatabase_, recordId);
        target.catchUp(head->revision, changed.value_or(Changes::everything()), stored);
        own = head->revision;
        std::lock_guard lock(mutex_);
        revision_ = own;
      }
      auto write = target.takeWrite(whole || !head || !head->inRows || !usable);
      if (!write) {
        transaction.commit();
        putBackPendingFiles(std::move(files));
        return;
      }
      taken = true;
      const auto next = nextRevision(usable ? head->revision : 0, own);
      if (!next)
        throw StorageError("revision-exhausted", "No revision is left above the stored one");
      rows.write(recordId, *write, codec().get(), *next, now());
      if (files) replaceFiles(*threadDatabase_, recordId, *files, now());
      write.reset();
      transaction.commit();
      {
        std::lock_guard lock(mutex_);
        revision_ = *next;
        lastWriteFailed_ = false;
      }
      target.written(LiveDocument::Outcome::Stored, *next);
      site_.hub().announce(hubId_, {recordId, *next});
      return;
    } catch (const LayoutMismatch& e) {
      // The stored rows are not what this document expects: store it whole instead.
      logFailure("The state is written whole:", e);
      if (taken) target.written(LiveDocument::Outcome::Retry, 0);
      whole = true;
    } catch (const std::exception& e) {
      logFailure("State could not be persisted in the database:", e);
      std::int64_t own = 0;
      {
        std::lock_guard lock(mutex_);
        lastWriteFailed_ = true;
        own = revision_;
      }
      if (taken) target.written(LiveDocument::Outcome::Failed, own);
      putBackPendingFiles(std::move(files));
      return;
    }
  }
  putBackPendingFiles(std::move(files));
}

std::optional<std::vector<FileContent>> StateStore::takePendingFiles() {
  std::lock_guard lock(mutex_);
  return std::exchange(pendingFiles_, std::nullopt);
}

// A write that did not store them leaves them for the next one, unless newer ones wait already.
void StateStore::putBackPendingFiles(std::optional<std::vector<FileContent>> files) {
  std::lock_guard lock(mutex_);
  if (files && !pendingFiles_) pendingFiles_ = std::move(files);
}

// Limited mode keeps no revisions: the last write wins.
void StateStore::writeLimited(LiveDocument& target) {
  try {
    auto text = model::serializeState(target.snapshot());
    site_.preferences().set(limitedStateKey(activeWorkspace()), text);
    {
      std::lock_guard lock(mutex_);
      limitedText_ = std::move(text);
      lastWriteFailed_ = false;
    }
    target.written(LiveDocument::Outcome::Stored, 0);
    site_.hub().announce(hubId_, {recordIdOfActive(), 0});
  } catch (const std::exception& e) {
    logFailure("State could not be persisted:", e);
    {
      std::lock_guard lock(mutex_);
      lastWriteFailed_ = true;
    }
    target.written(LiveDocument::Outcome::Failed, 0);
  }
}

void StateStore::catchUp() {
  withDocument([this](LiveDocument& target) {
    if (mode() == StorageMode::Limited) {
      catchUpLimited(target);
    } else {
      catchUpDatabase(target);
    }
  });
}

// Only revisions above the document's own are taken here: a write of the document's own stores
// above whatever is stored, and a damaged revision is repaired by the next write or start.
void StateStore::catchUpDatabase(LiveDocument& target) {
  const auto recordId = recordIdOfActive();
  ReadTransaction transaction(threadDatabase_->connection());
  auto rows = threadDatabase_->stateRows();
  const auto head = rows.head(recordId);
  std::int64_t own = 0;
  {
    std::lock_guard lock(mutex_);
    own = revision_;
  }
  if (!head || !isUsableRevision(head->revision) || head->revision <= own) return;
  const auto changed = rows.changesBetween(recordId, own, head->revision);
  DatabaseState stored(*this, *threadDatabase_, recordId);
  target.catchUp(head->revision, changed.value_or(Changes::everything()), stored);
  std::lock_guard lock(mutex_);
  revision_ = head->revision;
}

void StateStore::catchUpLimited(LiveDocument& target) {
  const auto key = limitedStateKey(activeWorkspace());
  auto text = site_.preferences().get(key);
  {
    std::lock_guard lock(mutex_);
    if (!text || *text == limitedText_) return;
    // Seen once is enough, even when it does not parse: the next start reports the damage.
    limitedText_ = *text;
  }
  const auto value = readStoredValue(*text, nullptr, StoredValuePlace::Preference, key);
  LimitedState stored(model::normalizeState(value, now(), site_.defaultNames()), now());
  target.catchUp(0, Changes::everything(), stored);
}

}  // namespace tikra::store
