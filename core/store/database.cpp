/*
 * Runs every storage operation over the one connection_: state records go through a StateRows
 * built on that connection, while meta, files, preferences and the quarantine each get a Statement
 * per call with ?N parameters bound in order and then stepped or run. Writes are upserts keyed by
 * each table's key columns, so putting a row that exists replaces its other columns. Opening is
 * the only place errors are translated; the other methods have no handlers, so whatever a
 * Statement throws reaches the caller.
 */
#include "core/store/database.h"

#include "core/store/schema.h"
#include "core/store/storage_errors.h"

namespace tikra::store {
namespace {

// A file that is not a database only shows itself on the first read. It means "this build
// cannot read it", not "try again"; a damaged database is a different failure.
bool isUnreadableFile(int code) {
  return code == SQLITE_NOTADB;
}

}  // namespace

// Errors already of type StorageError pass through unchanged; only a raw SqliteError is mapped, by
// its code, to incompatible or unavailable. Every handler throws, as a constructor's
// function-try-block would rethrow anyway, so a failed open never yields a Database.
Database::Database(const std::filesystem::path& file) try : connection_(file, kBusyTimeoutMs) {
  prepareSchema(connection_);
} catch (const StorageError&) {
  throw;
} catch (const SqliteError& e) {
  if (isUnreadableFile(e.code())) throw StorageIncompatibleError(e.what());
  throw StorageUnavailableError(e.what());
}

std::int64_t Database::dataVersion() {
  Statement statement(connection_, "PRAGMA data_version");
  statement.step();
  return statement.int64(0);
}

std::optional<StateRow> Database::readState(std::string_view recordId) {
  auto rows = stateRows();
  // The head and the text are read inside one read transaction, so the revision returned belongs
  // to the same stored text even if another process commits in between.
  ReadTransaction transaction(connection_);
  const auto head = rows.head(recordId);
  if (!head) return std::nullopt;
  return StateRow{head->revision, *rows.storedText(recordId), head->updatedAt};
}

bool Database::readStateBlocks(
    std::string_view recordId, const EnvelopeCodec* codec,
    const std::function<void(std::int64_t revision, TextSource& text)>& use) {
  // Only the revision is passed on from the head.
  return stateRows().readDocument(
      recordId, codec, [&](const StateHead& head, TextSource& text) { use(head.revision, text); });
}

std::optional<std::int64_t> Database::stateRevision(std::string_view recordId) {
  const auto head = stateRows().head(recordId);
  if (!head) return std::nullopt;
  return head->revision;
}

void Database::putState(std::string_view recordId, const StateRow& row) {
  stateRows().putWhole(recordId, row.data, row.revision, row.updatedAt);
}

void Database::deleteState(std::string_view recordId) {
  stateRows().remove(recordId);
}

std::optional<MetaRow> Database::readMeta(std::string_view id) {
  Statement statement(connection_, "SELECT data, updated_at FROM meta WHERE id = ?1");
  statement.bind(1, id);
  if (!statement.step()) return std::nullopt;
  return MetaRow{statement.text(0), statement.int64(1)};
}

void Database::putMeta(std::string_view id, const MetaRow& row) {
  // excluded names the row the insert proposed, so on a conflicting id data and updated_at are
  // overwritten and the id stays.
  Statement statement(connection_,
                      "INSERT INTO meta (id, data, updated_at) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT (id) DO UPDATE SET data = excluded.data, "
                      "updated_at = excluded.updated_at");
  statement.bind(1, id).bind(2, row.data).bind(3, row.updatedAt).run();
}

void Database::deleteMeta(std::string_view id) {
  Statement statement(connection_, "DELETE FROM meta WHERE id = ?1");
  statement.bind(1, id).run();
}

void Database::putFile(std::string_view recordId, std::string_view pluginId, std::string_view name,
                       std::string_view text, std::int64_t updatedAt) {
  Statement statement(
      connection_,
      "INSERT INTO files (record_id, plugin_id, name, text, size, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (record_id, plugin_id, name) DO UPDATE SET "
      "text = excluded.text, size = excluded.size, updated_at = excluded.updated_at");
  statement.bind(1, recordId).bind(2, pluginId).bind(3, name).bind(4, text);
  // size is the byte length of the text as given, stored beside it so listFiles can report sizes
  // without reading the texts.
  statement.bind(5, static_cast<std::int64_t>(text.size())).bind(6, updatedAt).run();
}

std::optional<std::string> Database::readFile(std::string_view recordId, std::string_view pluginId,
                                              std::string_view name) {
  Statement statement(
      connection_, "SELECT text FROM files WHERE record_id = ?1 AND plugin_id = ?2 AND name = ?3");
  statement.bind(1, recordId).bind(2, pluginId).bind(3, name);
  if (!statement.step()) return std::nullopt;
  return statement.text(0);
}

std::vector<FileInfo> Database::listFiles(std::string_view recordId, std::string_view pluginId) {
  // No ORDER BY: the order of the returned files is whatever SQLite yields.
  Statement statement(connection_,
                      "SELECT name, size, updated_at FROM files "
                      "WHERE record_id = ?1 AND plugin_id = ?2");
  statement.bind(1, recordId).bind(2, pluginId);
  std::vector<FileInfo> files;
  while (statement.step()) {
    files.push_back({statement.text(0), statement.int64(1), statement.int64(2)});
  }
  return files;
}

bool Database::deleteFile(std::string_view recordId, std::string_view pluginId,
                          std::string_view name) {
  Statement statement(connection_,
                      "DELETE FROM files WHERE record_id = ?1 AND plugin_id = ?2 AND name = ?3");
  statement.bind(1, recordId).bind(2, pluginId).bind(3, name).run();
  // sqlite3_changes counts the rows changed by the most recent statement on this connection, so it
  // must be read right after run; true only when a file with that key existed.
  return sqlite3_changes(connection_.handle()) > 0;
}

void Database::deleteFilesOf(std::string_view recordId) {
  Statement statement(connection_, "DELETE FROM files WHERE record_id = ?1");
  statement.bind(1, recordId).run();
}

std::vector<FileContent> Database::filesOf(std::string_view recordId) {
  Statement statement(connection_,
                      "SELECT plugin_id, name, text FROM files WHERE record_id = ?1 "
                      "ORDER BY plugin_id, name");
  statement.bind(1, recordId);
  std::vector<FileContent> files;
  while (statement.step())
    files.push_back({statement.text(0), statement.text(1), statement.text(2)});
  return files;
}

std::optional<std::string> Database::readPref(std::string_view key) {
  Statement statement(connection_, "SELECT value FROM prefs WHERE key = ?1");
  statement.bind(1, key);
  if (!statement.step()) return std::nullopt;
  return statement.text(0);
}

void Database::putPref(std::string_view key, std::string_view value) {
  Statement statement(connection_,
                      "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                      "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  statement.bind(1, key).bind(2, value).run();
}

void Database::deletePref(std::string_view key) {
  Statement statement(connection_, "DELETE FROM prefs WHERE key = ?1");
  statement.bind(1, key).run();
}

std::vector<std::string> Database::prefKeys(std::string_view prefix) {
  Statement statement(connection_,
                      "SELECT key FROM prefs WHERE substr(key, 1, length(?1)) = ?1 ORDER BY key");
  statement.bind(1, prefix);
  std::vector<std::string> keys;
  while (statement.step()) keys.push_back(statement.text(0));
  return keys;
}

std::int64_t Database::setAside(const QuarantinedValue& value) {
  Statement statement(connection_,
                      "INSERT INTO quarantine (key, raw, set_aside_at) VALUES (?1, ?2, ?3)");
  statement.bind(1, value.key).bind(2, value.raw).bind(3, value.setAsideAt).run();
  // The rowid of the insert just run on this connection; it must be read before any other insert
  // on it.
  return sqlite3_last_insert_rowid(connection_.handle());
}

std::optional<std::string> Database::quarantinedRaw(std::int64_t row) {
  Statement statement(connection_, "SELECT raw FROM quarantine WHERE rowid = ?1");
  statement.bind(1, row);
  if (!statement.step()) return std::nullopt;
  return statement.text(0);
}

std::vector<QuarantinedValue> Database::quarantined() {
  Statement statement(connection_,
                      "SELECT key, raw, set_aside_at FROM quarantine ORDER BY set_aside_at, rowid");
  std::vector<QuarantinedValue> values;
  while (statement.step())
    values.push_back({statement.text(0), statement.text(1), statement.int64(2)});
  return values;
}

void Database::clearData() {
  // prefs is not in the list, so preferences survive; the statements run one after another through
  // exec.
  connection_.exec(
      "DELETE FROM state; DELETE FROM state_members; DELETE FROM state_records; "
      "DELETE FROM state_log; DELETE FROM meta; DELETE FROM files; DELETE FROM quarantine;");
}

}  // namespace tikra::store
