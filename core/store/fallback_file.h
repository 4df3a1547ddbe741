// Limited mode's key-value store: one JSON file (`tikranext-fallback.json` beside the database)
// holding an object of text values, used when the database cannot be opened. Every change
// rewrites the whole file through a partial file that is flushed and then renamed, so a crash
// leaves either the old or the new file. Read-modify-write is serialised across processes by an
// advisory lock on a sibling ".lock" file; a file changed by someone else is read again.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>

#include "core/store/key_value_store.h"

namespace tikra::store {

class FallbackFile : public KeyValueStore {
 public:
  explicit FallbackFile(std::filesystem::path file);

  std::optional<std::string> get(std::string_view key) override;
  void set(std::string_view key, std::string_view value) override;
  void remove(std::string_view key) override;
  std::vector<std::string> keys(std::string_view prefix) override;

  const std::filesystem::path& path() const { return file_; }

 private:
  using Values = std::map<std::string, std::string, std::less<>>;
  void reloadIfChanged();
  template <typename Change>
  void update(Change&& change);
  void writeFile() const;

  const std::filesystem::path file_;
  std::mutex mutex_;
  Values values_;
  std::filesystem::file_time_type loadedTime_{};
  std::uintmax_t loadedSize_ = 0;
  bool loaded_ = false;
};

}  // namespace tikra::store
