// The program's SQLite database (`tikranext.db`): one state record per workspace (laid out as
// state_rows.h says), meta records (the workspace registry, the legacy-import marker), plugin
// files, preferences, and damaged values set aside by the user. Opening sets WAL mode and a busy
// timeout, so several windows and processes may use one file at once; read-modify-writes run
// inside `Transaction`s.
//
// Opening brings an older file up to the current schema (schema.h). A file made by a newer
// build, or a file that is not a database, raises StorageIncompatibleError and is never touched;
// any other failure to open raises StorageUnavailableError. One Database is one connection: one
// thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/envelope.h"
#include "core/store/schema.h"
#include "core/store/sqlite.h"
#include "core/store/state_rows.h"
#include "core/util/ordered_parse.h"

namespace tikra::store {

struct StateRow {
  std::int64_t revision = 0;
  std::string data;
  std::int64_t updatedAt = 0;
};

struct MetaRow {
  std::string data;
  std::int64_t updatedAt = 0;
};

struct FileInfo {
  std::string name;
  std::int64_t size = 0;
  std::int64_t updatedAt = 0;
};

struct FileContent {
  std::string pluginId;
  std::string name;
  std::string text;
};

struct QuarantinedValue {
  std::string key;
  std::string raw;
  std::int64_t setAsideAt = 0;
};

class Database {
 public:
  static constexpr int kSchemaVersion = store::kSchemaVersion;
  static constexpr int kBusyTimeoutMs = 5000;

  explicit Database(const std::filesystem::path& file);

  Connection& connection() { return connection_; }
  // Changes whenever another connection (of any process) commits to the file.
  std::int64_t dataVersion();

  // The record with its text as it lies (sealed rows as their envelopes).
  std::optional<StateRow> readState(std::string_view recordId);
  // The record's revision and its document as a source read a block at a time (a document may
  // be tens of megabytes), inside one read transaction; false when there is no such record.
  // Rows sealed while a data key was set are opened with `codec`.
  bool readStateBlocks(std::string_view recordId, const EnvelopeCodec* codec,
                       const std::function<void(std::int64_t revision, TextSource& text)>& use);
  std::optional<std::int64_t> stateRevision(std::string_view recordId);
  // Stores `row.data` whole (state_rows.h), replacing whatever the record held.
  void putState(std::string_view recordId, const StateRow& row);
  void deleteState(std::string_view recordId);
  // The record layout, for writes and reads of single parts.
  StateRows stateRows() { return StateRows(connection_); }

  std::optional<MetaRow> readMeta(std::string_view id);
  void putMeta(std::string_view id, const MetaRow& row);
  void deleteMeta(std::string_view id);

  void putFile(std::string_view recordId, std::string_view pluginId, std::string_view name,
               std::string_view text, std::int64_t updatedAt);
  std::optional<std::string> readFile(std::string_view recordId, std::string_view pluginId,
                                      std::string_view name);
  std::vector<FileInfo> listFiles(std::string_view recordId, std::string_view pluginId);
  bool deleteFile(std::string_view recordId, std::string_view pluginId, std::string_view name);
  void deleteFilesOf(std::string_view recordId);
  std::vector<FileContent> filesOf(std::string_view recordId);

  std::optional<std::string> readPref(std::string_view key);
  void putPref(std::string_view key, std::string_view value);
  void deletePref(std::string_view key);
  std::vector<std::string> prefKeys(std::string_view prefix);

  // Returns the value's row, by which quarantinedRaw finds it again.
  std::int64_t setAside(const QuarantinedValue& value);
  std::vector<QuarantinedValue> quarantined();
  std::optional<std::string> quarantinedRaw(std::int64_t row);

  // Empties the state, meta, files and quarantine tables (preferences are left to the caller).
  void clearData();

 private:
  Connection connection_;
};

}  // namespace tikra::store
