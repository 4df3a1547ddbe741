// Failures of the local store that the start-up screens tell apart by `code()`:
// - "storage-incompatible": this build cannot read the database file (a newer schema, or not a
//   database at all). The data is intact; only another build can open it.
// - "storage-unavailable": the database could not be opened or used for any other reason; the
//   user may retry or start in limited mode.
// - "storage-corrupt": a stored value does not parse; carries where it lies and its raw text.
// - "storage-encrypted": an encrypted value was read while no data key is set.
// - "storage-verification-failed": the first write of a workspace did not read back the same.
#pragma once

#include <stdexcept>
#include <string>

namespace tikra::store {

class StorageError : public std::runtime_error {
 public:
  StorageError(std::string code, const std::string& message)
      : std::runtime_error(message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

class StorageIncompatibleError : public StorageError {
 public:
  explicit StorageIncompatibleError(const std::string& message)
      : StorageError("storage-incompatible", message) {}
};

class StorageUnavailableError : public StorageError {
 public:
  explicit StorageUnavailableError(const std::string& message)
      : StorageError("storage-unavailable", message) {}
};

// Where a damaged value lies, so that discarding removes exactly that value.
enum class StoredValuePlace { StateRecord, MetaRecord, Preference };

class StoredDataCorruptError : public StorageError {
 public:
  StoredDataCorruptError(StoredValuePlace place, std::string key, std::string raw,
                         const std::string& parseError)
      : StorageError("storage-corrupt",
                     "Stored data under \"" + key + "\" could not be read: " + parseError),
        place_(place),
        key_(std::move(key)),
        raw_(std::move(raw)) {}

  StoredValuePlace place() const { return place_; }
  const std::string& key() const { return key_; }
  const std::string& raw() const { return raw_; }

 private:
  StoredValuePlace place_;
  std::string key_;
  std::string raw_;
};

class StorageLockedError : public StorageError {
 public:
  StorageLockedError()
      : StorageError("storage-encrypted", "Stored data is encrypted and still locked") {}
};

}  // namespace tikra::store
