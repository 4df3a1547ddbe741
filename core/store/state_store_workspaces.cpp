// The workspace side of the store: the registry and the records of workspaces other than the
// active one.
#include "core/model/state_json.h"
#include "core/store/document_write.h"
#include "core/store/pref_keys.h"
#include "core/store/state_store.h"
#include "core/util/user_error.h"

namespace tikra::store {

workspace::Registry StateStore::registry() const {
  requireInitialized();
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so callers keep a snapshot that later saveRegistry calls
  // do not change.
  return registry_;
}

workspace::WorkspaceRecord StateStore::activeWorkspace() const {
  std::lock_guard lock(mutex_);
  // No requireInitialized here. An active id missing from the registry is reported as
  // "storage-not-initialized".
  const auto* active = registry_.find(activeId_);
  if (!active) throw UserError("storage-not-initialized");
  return *active;
}

void StateStore::saveRegistry(const workspace::Registry& registry) {
  requireInitialized();
  const auto plain = workspace::toJson(registry).dump();
  try {
    if (mode() == StorageMode::Limited) {
      site_.preferences().set(kWorkspacesKey, plain);
    } else {
      // In database mode the JSON is encoded before it is stored under "workspaces"; limited mode
      // keeps it plain.
      const auto data = encode(plain);
      const auto written = now();
      withDatabase([&](Database& database) { database.putMeta("workspaces", {data, written}); });
    }
  } catch (const StorageError&) {
    throw UserError("workspaces-not-saved");
  }
  // The cached registry changes only after the store succeeded, so a failure leaves the cache
  // matching what is stored.
  std::lock_guard lock(mutex_);
  registry_ = registry;
}

void StateStore::createWorkspaceState(const workspace::WorkspaceRecord& record,
                                      const model::State& state) {
  requireInitialized();
  const auto plain = model::serializeState(state);
  try {
    if (mode() == StorageMode::Limited) {
      site_.preferences().set(limitedStateKey(record), plain);
      return;
    }
    // The new record's first write holds the whole state as revision 1, sealed with the codec in
    // use now.
    const auto write = documentWrite(state, Changes::everything());
    const auto sealing = codec();
    const auto written = now();
    withDatabase([&](Database& database) {
      Transaction transaction(database.connection());
      database.stateRows().write(record.recordId, write, sealing.get(), 1, written);
      transaction.commit();
    });
  } catch (const StorageError&) {
    throw UserError("workspaces-not-saved");
  }
}

// Removes a record's state and every plugin file stored under its record id. In database mode both
// deletions share one transaction, and a StorageError reaches the caller unchanged.
void StateStore::deleteWorkspaceData(const workspace::WorkspaceRecord& record) {
  requireInitialized();
  if (mode() == StorageMode::Limited) {
    auto& preferences = site_.preferences();
    preferences.remove(limitedStateKey(record));
    const auto filePrefix = std::string(kFileKeyPrefix) + record.recordId + "|";
    for (const auto& key : preferences.keys(filePrefix)) preferences.remove(key);
    return;
  }
  withDatabase([&](Database& database) {
    Transaction transaction(database.connection());
    database.deleteState(record.recordId);
    database.deleteFilesOf(record.recordId);
    transaction.commit();
  });
}

}  // namespace tikra::store
