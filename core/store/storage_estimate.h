// How much room the stored data takes and how much is left: `usage` is the database with its
// write-ahead log, `quota` is that plus the free space of the file system that holds it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tikra::store {

struct StorageEstimate {
  std::int64_t usage = 0;
  std::int64_t quota = 0;
};

// Null when the file system cannot be asked.
std::optional<StorageEstimate> estimateStorage(const std::filesystem::path& databaseFile);

}  // namespace tikra::store
