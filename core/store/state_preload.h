// The active workspace's document, read and normalised on a thread of its own as the program
// starts, so the page loads while the largest piece of start-up work runs. The first store that
// opens the same record takes it instead of reading — and only when no other connection has
// committed anything since it was read (PRAGMA data_version on the connection that read it),
// so it is exactly what reading at that moment would give. Anything unusual (no record yet, a
// sealed or damaged record, one that loses records to normalisation, any failure) leaves
// nothing to take; the store then reads, and reports what it finds, as always.
// readIntactState is that reading on its own, for readers that never write (the command line's
// listings).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "core/model/normalize.h"
#include "core/model/state.h"
#include "core/store/database.h"

namespace tikra::store {

struct PreloadedState {
  model::State state;
  std::int64_t revision = 0;
};

// The record `recordId` as stored, normalised at `nowMs`, with its revision; collections in
// `leftOut` stay empty and unread (state_rows.h). Nullopt when there is no record or when it
// loses anything to normalisation: only a store repairs and reports that. Throws what reading
// throws (StorageLockedError for sealed data, SqliteError, ...).
std::optional<PreloadedState> readIntactState(Database& database, std::string_view recordId,
                                              std::int64_t nowMs, const model::DefaultNames& names,
                                              std::span<const std::string_view> leftOut = {});

class StatePreload {
 public:
  using NamesSource = std::function<model::DefaultNames()>;
  // Starts reading at once; `nowMs` is the time of loading given to normalisation, `names`
  // (asked on the reading thread) the names of blank records.
  StatePreload(std::filesystem::path databasePath, std::int64_t nowMs, NamesSource names);
  ~StatePreload();
  StatePreload(const StatePreload&) = delete;
  StatePreload& operator=(const StatePreload&) = delete;

  // Blocks until the reading has ended.
  void wait();
  // The document of `recordId` with its revision when still current. Waits for the reading to
  // end; answers only once, and lets go of everything it read either way.
  std::optional<PreloadedState> take(std::string_view recordId);

 private:
  void read(const std::filesystem::path& databasePath, std::int64_t nowMs,
            const NamesSource& names);

  std::mutex mutex_;
  std::thread thread_;
  std::unique_ptr<Database> database_;
  std::int64_t dataVersion_ = 0;
  std::string recordId_;
  std::optional<PreloadedState> loaded_;
};

}  // namespace tikra::store
