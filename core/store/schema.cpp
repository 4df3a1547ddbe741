/*
 * Creates or upgrades the database's tables in one write transaction, and refuses newer files
 * first. A fresh file gets every table. A version 1 file gets the in_rows column and the row
 * tables, and each whole document that round-trips exactly is rewritten as rows that keep its
 * revision and time.
 */
#include "core/store/schema.h"

#include <string>
#include <vector>

#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/store/document_write.h"
#include "core/store/state_rows.h"
#include "core/store/storage_errors.h"

namespace tikra::store {
namespace {

// IF NOT EXISTS lets this run over a file where these tables already exist.
constexpr std::string_view kTables = R"sql(
CREATE TABLE IF NOT EXISTS state (
  id TEXT PRIMARY KEY,
  revision INTEGER NOT NULL,
  data TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  in_rows INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE TABLE IF NOT EXISTS meta (
  id TEXT PRIMARY KEY,
  data TEXT NOT NULL,
  updated_at INTEGER NOT NULL
) STRICT;
CREATE TABLE IF NOT EXISTS files (
  record_id TEXT NOT NULL,
  plugin_id TEXT NOT NULL,
  name TEXT NOT NULL,
  text TEXT NOT NULL,
  size INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (record_id, plugin_id, name)
) STRICT;
CREATE TABLE IF NOT EXISTS prefs (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
) STRICT;
CREATE TABLE IF NOT EXISTS quarantine (
  key TEXT NOT NULL,
  raw TEXT NOT NULL,
  set_aside_at INTEGER NOT NULL
) STRICT;
)sql";

// What version 2 adds to version 1.
constexpr std::string_view kRowTables = R"sql(
CREATE TABLE state_members (
  state_id TEXT NOT NULL,
  name TEXT NOT NULL,
  data TEXT NOT NULL,
  sealed INTEGER NOT NULL,
  PRIMARY KEY (state_id, name)
) STRICT;
CREATE TABLE state_records (
  state_id TEXT NOT NULL,
  collection TEXT NOT NULL,
  position INTEGER NOT NULL,
  id TEXT NOT NULL,
  data TEXT NOT NULL,
  sealed INTEGER NOT NULL,
  size INTEGER NOT NULL
) STRICT;
CREATE INDEX state_records_in_order ON state_records (state_id, collection, position);
CREATE INDEX state_records_by_id ON state_records (state_id, collection, id, position);
CREATE TABLE state_log (
  state_id TEXT NOT NULL,
  revision INTEGER NOT NULL,
  changes TEXT NOT NULL,
  PRIMARY KEY (state_id, revision)
) STRICT;
)sql";

std::int64_t userVersion(Connection& connection) {
  Statement statement(connection, "PRAGMA user_version");
  statement.step();
  return statement.int64(0);
}

void refuseNewer(std::int64_t version) {
  if (version > kSchemaVersion) {
    throw StorageIncompatibleError("The database was made by a newer version of the program");
  }
}

// One whole-document row of `state`, read before it is split.
struct WholeRecord {
  std::string id;
  std::int64_t revision = 0;
  std::string text;
  std::int64_t updatedAt = 0;
};

// The document `text` holds, when it is exactly the text this program writes for it.
std::optional<model::State> exactDocument(const std::string& text) {
  try {
    // Normalising at time 0 and serialising again must give back the same bytes. Any difference
    // means the rows would not hold what the record holds, so the record stays whole.
    auto loaded = model::normalizeState(model::parseDocument(text), 0);
    if (model::serializeState(loaded.state) == text) return std::move(loaded.state);
  } catch (const std::exception&) {
    // Not a document at all: it stays whole, and loading reports it as it always did.
  }
  return std::nullopt;
}

// Each record that reads back exactly is stored in rows; the rest stays whole.
void splitDocuments(Connection& connection) {
  // The ids are gathered first, and the SELECT ends with its block, so no read over `state` is
  // still open while rows are written.
  std::vector<std::string> ids;
  {
    Statement statement(connection, "SELECT id FROM state WHERE in_rows = 0 ORDER BY id");
    while (statement.step()) ids.push_back(statement.text(0));
  }
  StateRows rows(connection);
  for (const auto& id : ids) {
    WholeRecord record;
    {
      Statement statement(connection, "SELECT revision, data, updated_at FROM state WHERE id = ?1");
      statement.bind(1, id).step();
      record = {id, statement.int64(0), statement.text(1), statement.int64(2)};
    }
    const auto state = exactDocument(record.text);
    if (!state) continue;
    // Once parsed, the text is no longer needed; emptying it frees that memory before the rows are
    // written.
    record.text = std::string();
    rows.write(record.id, documentWrite(*state, Changes::everything()), nullptr, record.revision,
               record.updatedAt);
  }
}

}  // namespace

void prepareSchema(Connection& connection, const std::function<void()>& beforeCommit) {
  // This runs before journal_mode changes the file to WAL, so a newer file is left untouched.
  refuseNewer(userVersion(connection));
  connection.exec("PRAGMA journal_mode=WAL");
  connection.exec("PRAGMA synchronous=FULL");
  // Takes the fast path without the write lock when the file is already current.
  if (userVersion(connection) == kSchemaVersion) return;
  Transaction transaction(connection);
  // Another process may have done this while this one waited for the write lock.
  const auto version = userVersion(connection);
  refuseNewer(version);
  if (version == kSchemaVersion) return;
  // Version 0 is treated as a file with no tables, so both sets are created.
  if (version == 0) {
    connection.exec(kTables);
    connection.exec(kRowTables);
  } else {
    connection.exec("ALTER TABLE state ADD COLUMN in_rows INTEGER NOT NULL DEFAULT 0");
    connection.exec(kRowTables);
    splitDocuments(connection);
  }
  // An exception anywhere before commit leaves the Transaction to roll back, so user_version and
  // the tables change together or not at all.
  connection.exec("PRAGMA user_version=" + std::to_string(kSchemaVersion));
  if (beforeCommit) beforeCommit();
  transaction.commit();
}

}  // namespace tikra::store
