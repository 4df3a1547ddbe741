// The backup folder: saving, listing, reading and deleting backups in a folder the user chose.
// Every call names the folder (an existing absolute directory) and, except listing, a file name
// that must be a backup name (backup_file_name.h), so nothing outside the folder is ever
// reached: entries are looked at without following links, and a link, a directory or anything
// but a plain file counts as not there. Files larger than kBackupSizeLimit are never read.
//
// A save never replaces anything: the bytes go to "<name>.partial" (created exclusively,
// flushed), which is moved to the name only if the name is still free (host/files/
// partial_file.h), so a name never shows a half-written backup. A crash may leave the partial
// file; it blocks a save of exactly that name (writeFailed) and is never listed.
//
// Failures throw BackupFolderError with one of the codes nameInvalid, folderInvalid,
// folderMissing, tooLarge, exists, notFound, readFailed, writeFailed, deleteFailed.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tikra::host {

class BackupFolderError : public std::runtime_error {
 public:
  explicit BackupFolderError(std::string code) : std::runtime_error(code), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

// One backup in the folder, as the backup history lists it.
struct BackupDescription {
  std::string name;
  std::uint64_t size = 0;
  std::int64_t modifiedMs = 0;  // 0 when unknown or before 1970
  bool safety = false;
  std::optional<std::string> exportedAt;
  bool encrypted = false;  // the top level has an `encryption` member
  std::optional<std::string> workspaceId;
  std::optional<std::string> workspaceName;
  bool readable = false;  // the text is JSON with an object at the top

  nlohmann::json toJson() const;
};

void saveBackup(std::string_view folder, std::string_view fileName, std::string_view content);
// Newest first by modification time; equal times keep the directory's order.
std::vector<BackupDescription> listBackups(std::string_view folder);
std::string readBackup(std::string_view folder, std::string_view fileName);
void deleteBackup(std::string_view folder, std::string_view fileName);

// Saves a new backup under the first free name of attempts 0 … 9 (safety/backup_names.h: the
// same second and workspace give the same name, so a clash is told apart by the attempt number)
// and answers that name. Ten taken names: exists.
std::string storeNewBackup(std::string_view folder, std::string_view content, bool isSafety,
                           bool encrypted, std::int64_t nowMs, std::string_view workspaceId);

}  // namespace tikra::host
