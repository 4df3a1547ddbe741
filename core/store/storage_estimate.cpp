/*
 * Adds the bytes of the database file and its `-wal` companion, then adds the free space of the
 * folder holding them to get the quota; a file that cannot be measured counts as zero.
 */
#include "core/store/storage_estimate.h"

namespace tikra::store {
namespace {

std::int64_t sizeOr0(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace

std::optional<StorageEstimate> estimateStorage(const std::filesystem::path& databaseFile) {
  std::error_code error;
  const auto space = std::filesystem::space(databaseFile.parent_path(), error);
  if (error) return std::nullopt;
  // Example: a 4 MB database, a 1 MB log and 10 MB free give usage 5 MB and quota 15 MB.
  const auto usage = sizeOr0(databaseFile) + sizeOr0(databaseFile.string() + "-wal");
  return StorageEstimate{usage, usage + static_cast<std::int64_t>(space.available)};
}

}  // namespace tikra::store
