// Preferences kept in the database's `prefs` table, on a connection of their own.
#pragma once

#include <filesystem>
#include <mutex>

#include "core/store/database.h"
#include "core/store/key_value_store.h"

namespace tikra::store {

class PrefsTable : public KeyValueStore {
 public:
  // Throws what Database throws when the file cannot be opened.
  explicit PrefsTable(const std::filesystem::path& databaseFile);

  std::optional<std::string> get(std::string_view key) override;
  void set(std::string_view key, std::string_view value) override;
  void remove(std::string_view key) override;
  std::vector<std::string> keys(std::string_view prefix) override;

 private:
  std::mutex mutex_;
  Database database_;
};

}  // namespace tikra::store
