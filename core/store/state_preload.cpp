#include "core/store/state_preload.h"

#include "core/store/load_damage.h"
#include "core/store/pref_keys.h"
#include "core/store/stored_value.h"

namespace tikra::store {

std::optional<PreloadedState> readIntactState(Database& database, std::string_view recordId,
                                              std::int64_t nowMs, const model::DefaultNames& names,
                                              std::span<const std::string_view> leftOut) {
  std::optional<model::ParsedDocument> parsed;
  std::int64_t revision = 0;
  const bool found = database.stateRows().readDocument(
      recordId, nullptr,
      [&](const StateHead& head, TextSource& text) {
        revision = head.revision;
        parsed = readStoredState(text, nullptr, StoredValuePlace::StateRecord, recordId);
      },
      leftOut);
  if (!found) return std::nullopt;
  auto loaded = model::normalizeState(std::move(*parsed), nowMs, names);
  if (loadDamageOf(loaded, revision)) return std::nullopt;
  return PreloadedState{std::move(loaded.state), revision};
}

// The thread starts once every member it writes exists.
StatePreload::StatePreload(std::filesystem::path databasePath, std::int64_t nowMs,
                           NamesSource names) {
  thread_ = std::thread([this, path = std::move(databasePath), nowMs, names = std::move(names)] {
    read(path, nowMs, names);
  });
}

StatePreload::~StatePreload() {
  wait();
}

// Runs before anything else can reach the members: `wait` and `take` join the thread first.
void StatePreload::read(const std::filesystem::path& databasePath, std::int64_t nowMs,
                        const NamesSource& names) {
  try {
    if (!std::filesystem::exists(databasePath)) return;
    // Asked first: reading the language may copy an earlier preference key, a commit that must
    // come before the version below.
    const auto defaultNames = names();
    auto database = std::make_unique<Database>(databasePath);
    // Taken before the reads: a commit by anyone in between makes the preload unusable.
    const auto version = database->dataVersion();
    const auto registry = readRegistry(*database, nullptr, nowMs);
    const auto& active =
        workspace::selectActiveWorkspace(registry, database->readPref(kActiveWorkspaceKey));
    // A record that lost anything is repaired by the store, which reads it again for that.
    loaded_ = readIntactState(*database, active.recordId, nowMs, defaultNames);
    if (!loaded_) return;
    recordId_ = active.recordId;
    dataVersion_ = version;
    database_ = std::move(database);
  } catch (const std::exception&) {
    // The store reads again and reports what it finds there.
    loaded_.reset();
  }
}

void StatePreload::wait() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) thread_.join();
}

std::optional<PreloadedState> StatePreload::take(std::string_view recordId) {
  wait();
  std::lock_guard lock(mutex_);
  std::optional<PreloadedState> result;
  try {
    if (loaded_ && recordId == recordId_ && database_->dataVersion() == dataVersion_) {
      result = std::move(loaded_);
    }
  } catch (const std::exception&) {
    result.reset();
  }
  loaded_.reset();
  database_.reset();
  return result;
}

}  // namespace tikra::store
