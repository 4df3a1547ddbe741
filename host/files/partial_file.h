// A file written beside its final name and moved there only once it is whole on disk, so a name
// never shows a half-written file, not even after a crash. The partial file is created
// exclusively (never over an existing entry, never through a link) and removed again unless it
// was moved. Moving never replaces anything: renameat2(RENAME_NOREPLACE), or link + unlink on
// file systems that cannot rename that way, so whether the name was free is decided atomically.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace tikra::host {

// Something already exists where the partial file was to be created; nothing was written.
class PartialFileTaken : public std::runtime_error {
 public:
  PartialFileTaken() : std::runtime_error("the partial file's name is taken") {}
};

class PartialFile {
 public:
  // Writes `bytes` to `path` and flushes them to disk. Throws PartialFileTaken, or
  // std::runtime_error when the file cannot be created or written (it is then gone again).
  PartialFile(std::filesystem::path path, std::string_view bytes);
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  ~PartialFile();

  // False when something of that name exists; the file then stays partial. Throws
  // std::runtime_error when the file system refuses the move for another reason.
  bool moveTo(const std::filesystem::path& target);

 private:
  std::filesystem::path path_;
  bool moved_ = false;
};

// Makes the names in `folder` survive a crash (after a move into it). Failures are ignored.
void flushFolder(const std::filesystem::path& folder);

}  // namespace tikra::host
