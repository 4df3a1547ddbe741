// Switching at-rest encryption on, off, or to another key (state_store.h).
#include "core/store/pref_keys.h"
#include "core/store/state_store.h"
#include "core/store/stored_value.h"

namespace tikra::store {

void StateStore::changeDataEncryption(std::shared_ptr<const EnvelopeCodec> next,
                                      const std::optional<std::string>& keyParameters) {
  if (mode() != StorageMode::Database) {
    throw StorageError("data-encryption-needs-indexeddb",
                       "Encryption needs the database; the store runs in limited mode");
  }
  // The store's thread finishes the write in flight, then neither writes nor catches up until
  // the pass is over: what it wrote meanwhile would be sealed with the key being replaced.
  {
    std::unique_lock lock(mutex_);
    paused_ = true;
    idle_.wait(lock, [&] { return !writing_; });
  }
  struct Resume {
    StateStore& store;
    ~Resume() {
      std::lock_guard lock(store.mutex_);
      store.paused_ = false;
      store.wake_.notify_all();
    }
  } resume{*this};

  const auto previous = codec();
  const auto activeId = recordIdOfActive();
  std::optional<std::int64_t> basedOn;
  std::optional<std::int64_t> activeRevision;
  withDatabase([&](Database& database) {
    Transaction transaction(database.connection());
    auto rows = database.stateRows();
    if (const auto head = rows.head(activeId)) basedOn = head->revision;
    rows.resealAll(previous.get(), next.get(), now());
    if (const auto registry = database.readMeta(kRegistryId)) {
      const auto plain = readStoredValue(registry->data, previous.get(),
                                         StoredValuePlace::MetaRecord, kRegistryId);
      database.putMeta(kRegistryId, {storedText(plain.dump(), next.get()), now()});
    }
    if (keyParameters) {
      database.putPref(kDataCryptoKey, *keyParameters);
    } else {
      database.deletePref(kDataCryptoKey);
    }
    if (const auto head = rows.head(activeId)) activeRevision = head->revision;
    if (hooks_.beforeEncryptionCommit) hooks_.beforeEncryptionCommit();
    transaction.commit();
  });
  std::lock_guard lock(mutex_);
  codec_ = std::move(next);
  // The pass changed no content: a document based on the stored revision stays based on it.
  // One behind another writer's revision still catches up, under the new key.
  if (basedOn && activeRevision && revision_ == *basedOn) revision_ = *activeRevision;
}

}  // namespace tikra::store
