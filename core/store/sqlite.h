// Thin RAII layer over libsqlite3. Every SQL text is a constant of this program; outside values
// only ever travel as bound parameters, so no input can change what a statement does.
// A Connection belongs to one thread at a time (callers serialise access to a shared one).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tikra::store {

// A failed SQLite call; `code()` is the primary result code (SQLITE_BUSY, SQLITE_NOTADB, …).
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_ & 0xff; }

 private:
  int code_;
};

class Connection {
 public:
  // Opens (and creates) the file read-write. Waits up to `busyTimeoutMs` for locks held by other
  // connections, in this process or another, before a statement fails with SQLITE_BUSY.
  Connection(const std::filesystem::path& file, int busyTimeoutMs);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs constant SQL without parameters (pragmas, schema, transaction control).
  void exec(std::string_view sql);
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(Connection& connection, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1, as in SQLite.
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::string_view text);
  // The same without a copy: `text` must stay as it is until the statement has run.
  Statement& bindInPlace(int index, std::string_view text);
  Statement& bindNull(int index);

  // Advances to the next row; false when done. Statements without rows run on the first call.
  bool step();
  void run() { step(); }
  // Back to before the first row, keeping the bound values.
  void reset();

  std::int64_t int64(int column) const;
  std::string text(int column) const;
  // The same without a copy, valid until the next step() or reset().
  std::string_view textView(int column) const;
  bool isNull(int column) const;

 private:
  void check(int result) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// A TEXT or BLOB value read a block at a time, so a value of tens of megabytes is never held
// whole. Read-only; open it inside a ReadTransaction so the row cannot change underneath.
class BlobReader {
 public:
  BlobReader(Connection& connection, const char* table, const char* column, std::int64_t rowid);
  ~BlobReader();
  BlobReader(const BlobReader&) = delete;
  BlobReader& operator=(const BlobReader&) = delete;

  std::size_t size() const { return size_; }
  // Copies up to `buffer.size()` bytes from `offset`; returns how many (0 past the end).
  std::size_t read(std::size_t offset, std::span<char> buffer);

 private:
  sqlite3* db_;
  sqlite3_blob* blob_ = nullptr;
  std::size_t size_ = 0;
};

// The reads inside see one snapshot of the file. Ends when destroyed. A savepoint, so it may also
// sit inside a Transaction (whose snapshot it then shares).
class ReadTransaction {
 public:
  explicit ReadTransaction(Connection& connection);
  ~ReadTransaction();
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  Connection& connection_;
};

// BEGIN IMMEDIATE takes the write lock up front: a read-modify-write never has to upgrade a read
// lock, which is where two writers would otherwise fail each other with SQLITE_BUSY.
// Rolled back unless commit() was called.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();

 private:
  Connection& connection_;
  bool open_ = true;
};

}  // namespace tikra::store
