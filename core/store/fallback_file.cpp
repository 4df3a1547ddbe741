/*
 * Keeps the file's values cached in a sorted map and rereads the file only when its modification
 * time or size differs from the last load. Reads take the process mutex; changes also take the
 * cross-process lock, reload, apply the change to the map, and write the whole map out through a
 * flushed partial file renamed over the original, restoring the map if that write fails.
 */
#include "core/store/fallback_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/store/storage_errors.h"

namespace tikra::store {
namespace {

// Holds an advisory lock on `<file>.lock` for its lifetime.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file) {
    const auto lockPath = file.string() + ".lock";
    // O_CREAT makes the lock file on first use; LOCK_EX blocks until any other holder releases it.
    // On either failure the descriptor is closed before throwing.
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) {
      if (fd_ >= 0) ::close(fd_);
      throw StorageError("storage-write-failed", "The limited-mode file could not be locked");
    }
  }
  ~FileLock() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

void writeAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const auto n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0)
      throw StorageError("storage-write-failed", "The limited-mode file could not be written");
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace

FallbackFile::FallbackFile(std::filesystem::path file) : file_(std::move(file)) {}

void FallbackFile::reloadIfChanged() {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(file_, error);
  // A file that cannot be stat'ed, such as one not written yet, counts as empty without being
  // read.
  if (error) {
    values_.clear();
    loaded_ = true;
    loadedSize_ = 0;
    loadedTime_ = {};
    return;
  }
  const auto size = std::filesystem::file_size(file_, error);
  // When file_size fails the cache is not trusted and the file is read again.
  if (loaded_ && !error && time == loadedTime_ && size == loadedSize_) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  Values values;
  // A damaged file must not stop the program in the mode meant to keep it usable; it is
  // treated as empty and replaced by the next write.
  const auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
  if (parsed.is_object()) {
    for (const auto& [key, value] : parsed.items()) {
      // Values that are not strings are dropped.
      if (value.is_string()) values.emplace(key, value.get<std::string>());
    }
  }
  values_ = std::move(values);
  loaded_ = true;
  loadedTime_ = time;
  loadedSize_ = error ? 0 : size;
}

template <typename Change>
void FallbackFile::update(Change&& change) {
  std::lock_guard lock(mutex_);
  FileLock fileLock(file_);
  reloadIfChanged();
  // A copy of the map, restored if the write fails so memory keeps matching the file on disk.
  const Values before = values_;
  change(values_);
  try {
    writeFile();
  } catch (...) {
    values_ = before;
    throw;
  }
  // The rename gave the file a time and size that were not recorded, so the next access reloads
  // instead of comparing against stale ones.
  loaded_ = false;
}

void FallbackFile::writeFile() const {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values_) object[key] = value;
  const std::string text = object.dump();
  // The partial file sits beside the target, so rename stays on one filesystem and replaces the
  // target in a single step.
  const auto partial = file_.string() + ".partial";
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    throw StorageError("storage-write-failed", "The limited-mode file could not be written");
  try {
    writeAll(fd, text);
    if (::fsync(fd) != 0)
      throw StorageError("storage-write-failed", "The limited-mode file could not be flushed");
  } catch (...) {
    ::close(fd);
    ::unlink(partial.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(partial.c_str(), file_.c_str()) != 0) {
    ::unlink(partial.c_str());
    throw StorageError("storage-write-failed", "The limited-mode file could not be replaced");
  }
}

std::optional<std::string> FallbackFile::get(std::string_view key) {
  std::lock_guard lock(mutex_);
  reloadIfChanged();
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void FallbackFile::set(std::string_view key, std::string_view value) {
  update([&](Values& values) { values.insert_or_assign(std::string(key), std::string(value)); });
}

void FallbackFile::remove(std::string_view key) {
  update([&](Values& values) {
    // An absent key changes nothing, yet the file is still rewritten.
    if (const auto found = values.find(key); found != values.end()) values.erase(found);
  });
}

std::vector<std::string> FallbackFile::keys(std::string_view prefix) {
  std::lock_guard lock(mutex_);
  reloadIfChanged();
  std::vector<std::string> keys;
  // lower_bound jumps to the first key not less than prefix, and keys sharing it are contiguous in
  // the sorted map; for prefix "ab", keys "aa", "ab1", "ab2", "b" yield "ab1" and "ab2".
  for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix);
       ++it) {
    keys.push_back(it->first);
  }
  return keys;
}

}  // namespace tikra::store
