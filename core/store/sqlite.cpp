/*
 * Wraps SQLite handles so that each one is released by its destructor, and every failed call
 * throws SqliteError with the connection's message. Statements prepare, bind, step and read
 * columns; BlobReader reads a value in blocks. ReadTransaction uses a savepoint, and Transaction
 * uses BEGIN IMMEDIATE and rolls back unless committed.
 */
#include "core/store/sqlite.h"

#include <algorithm>

namespace tikra::store {
namespace {

[[noreturn]] void fail(sqlite3* db, int code, std::string_view what) {
  std::string message(what);
  message += ": ";
  // Without a connection there is no per-connection message, so the text for the bare code is
  // used.
  message += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw SqliteError(code, message);
}

}  // namespace

Connection::Connection(const std::filesystem::path& file, int busyTimeoutMs) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  const int result = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  // SQLite may still have allocated a handle on failure. It is closed here because the destructor
  // does not run when the constructor throws.
  if (result != SQLITE_OK) {
    const std::string message = std::string("Database could not be opened: ") +
                                (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result));
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError(result, message);
  }
  // SqliteError::code() masks these extended codes back to the primary code.
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs);
}

Connection::~Connection() {
  sqlite3_close_v2(db_);
}

void Connection::exec(std::string_view sql) {
  // sqlite3_exec needs a NUL-terminated string, which a string_view need not be. It also runs
  // every statement in the text, as the schema script needs.
  const std::string text(sql);
  const int result = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) fail(db_, result, "Database request failed");
}

Statement::Statement(Connection& connection, std::string_view sql) : db_(connection.handle()) {
  // The length is passed, so no NUL is needed; only the first statement in `sql` is compiled.
  const int result =
      sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (result != SQLITE_OK) fail(db_, result, "Database request could not be prepared");
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

void Statement::check(int result) const {
  if (result != SQLITE_OK) fail(db_, result, "Database request failed");
}

Statement& Statement::bind(int index, std::int64_t value) {
  check(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // An empty view may have no storage at all; SQLite would bind its null pointer as NULL.
  const char* data = text.data() ? text.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the text, so `text` may go away right after this call.
  check(sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bindInPlace(int index, std::string_view text) {
  const char* data = text.data() ? text.data() : "";
  check(sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bindNull(int index) {
  check(sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Statement::step() {
  const int result = sqlite3_step(stmt_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  // fail never returns, so no value is needed after it.
  fail(db_, result, "Database request failed");
}

void Statement::reset() {
  // The error of a failed step is reported by that step; resetting after it only clears it.
  sqlite3_reset(stmt_);
}

std::int64_t Statement::int64(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string Statement::text(int column) const {
  // column_text is called before column_bytes, so the byte count is that of the UTF-8 text; a NULL
  // column yields an empty string.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::string_view Statement::textView(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view();
}

bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

BlobReader::BlobReader(Connection& connection, const char* table, const char* column,
                       std::int64_t rowid)
    : db_(connection.handle()) {
  // The final flag 0 opens the value read-only.
  const int result = sqlite3_blob_open(db_, "main", table, column, rowid, 0, &blob_);
  if (result != SQLITE_OK) {
    sqlite3_blob_close(blob_);
    blob_ = nullptr;
    fail(db_, result, "Value could not be opened");
  }
  size_ = static_cast<std::size_t>(sqlite3_blob_bytes(blob_));
}

BlobReader::~BlobReader() {
  sqlite3_blob_close(blob_);
}

std::size_t BlobReader::read(std::size_t offset, std::span<char> buffer) {
  if (offset >= size_) return 0;
  // The count is clamped to what remains: size 10, offset 8 and a 4-byte buffer copy 2 bytes.
  const auto count = std::min(buffer.size(), size_ - offset);
  const int result =
      sqlite3_blob_read(blob_, buffer.data(), static_cast<int>(count), static_cast<int>(offset));
  if (result != SQLITE_OK) fail(db_, result, "Value could not be read");
  return count;
}

ReadTransaction::ReadTransaction(Connection& connection) : connection_(connection) {
  connection_.exec("SAVEPOINT reading");
}

ReadTransaction::~ReadTransaction() {
  try {
    connection_.exec("RELEASE reading");
  } catch (const SqliteError&) {
    // Nothing was written; a read transaction that cannot end cleanly ends with the connection.
  }
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
  connection_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    connection_.exec("ROLLBACK");
  } catch (const SqliteError&) {
    // A failed statement may already have rolled the transaction back; nothing is left to undo.
  }
}

// open_ is cleared only after COMMIT succeeds, so a failed commit is still rolled back by the
// destructor.
void Transaction::commit() {
  connection_.exec("COMMIT");
  open_ = false;
}

}  // namespace tikra::store
