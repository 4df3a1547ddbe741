/*
 * Implements KeyValueStore over the database's prefs table. Every call takes one mutex, so only
 * one thread uses the Database at a time.
 */
#include "core/store/prefs_table.h"

#include "core/store/storage_errors.h"

namespace tikra::store {
namespace {

// Rethrows any SqliteError from `fn` as StorageUnavailableError with the same message; other
// exceptions pass through. Whatever fn returns, void included, is returned as is.
template <typename Fn>
auto guarded(Fn&& fn) {
  try {
    return fn();
  } catch (const SqliteError& e) {
    throw StorageUnavailableError(e.what());
  }
}

}  // namespace

PrefsTable::PrefsTable(const std::filesystem::path& databaseFile) : database_(databaseFile) {}

std::optional<std::string> PrefsTable::get(std::string_view key) {
  std::lock_guard lock(mutex_);
  return guarded([&] { return database_.readPref(key); });
}

void PrefsTable::set(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  guarded([&] { database_.putPref(key, value); });
}

void PrefsTable::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  guarded([&] { database_.deletePref(key); });
}

std::vector<std::string> PrefsTable::keys(std::string_view prefix) {
  std::lock_guard lock(mutex_);
  return guarded([&] { return database_.prefKeys(prefix); });
}

}  // namespace tikra::store
