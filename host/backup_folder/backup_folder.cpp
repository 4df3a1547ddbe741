/*
 * Each folder operation resolves its path through target or checkedFolder, looks at the entry with
 * lstat or fstatat so a link is never followed, and only then touches the file. saveBackup writes
 * through PartialFile. listBackups reads each validly named plain file with readWhole and streams
 * it through DescriptionReader to fill a BackupDescription. storeNewBackup retries saveBackup
 * under new names for as long as the failure is exists. Errors leave through fail as
 * BackupFolderError codes.
 */
#include "host/backup_folder/backup_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "core/safety/backup_names.h"
#include "core/safety/backup_size.h"
#include "core/util/utf8.h"
#include "host/backup_folder/backup_file_name.h"
#include "host/files/partial_file.h"

namespace tikra::host {
namespace {

namespace fs = std::filesystem;
using safety::kBackupSizeLimit;

// Because fail is [[noreturn]], functions such as storeNewBackup can end with it and need no
// return statement after it.
[[noreturn]] void fail(const char* code) {
  throw BackupFolderError(code);
}

// The folder as given (white space around it is not removed: it is part of the path).
fs::path checkedFolder(std::string_view folder) {
  const auto first = folder.find_first_not_of(" \t\r\n\v\f");
  // A folder of only white space is folderInvalid, and so is " /x", because the very first
  // character must be '/'; white space after that stays in the path.
  if (first == std::string_view::npos || !folder.starts_with('/')) fail("folderInvalid");
  struct stat info {};
  // stat follows links, so a link to a directory is accepted as the folder itself; only the
  // entries inside are looked at without following links.
  if (::stat(std::string(folder).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    fail("folderMissing");
  }
  return fs::path(folder);
}

fs::path target(std::string_view folder, std::string_view fileName) {
  // The name is checked before the folder, so a bad name reports nameInvalid even when the folder
  // is missing.
  if (!isBackupFileName(fileName)) fail("nameInvalid");
  return checkedFolder(folder) / fileName;
}

std::int64_t modifiedMs(const struct stat& info) {
  // With tv_sec 1 and tv_nsec 999999999 this gives 1999 ms; a time before 1970 comes out negative
  // and is clamped to 0.
  const auto ms = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 +
                  static_cast<std::int64_t>(info.st_mtim.tv_nsec) / 1000000;
  return std::max<std::int64_t>(ms, 0);
}

// A plain file of at most the size limit, looked at without following a link.
bool isListable(const struct stat& info) {
  return S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) <= kBackupSizeLimit;
}

struct stat existingFile(const fs::path& path) {
  struct stat info {};
  // lstat makes a link to a file count as notFound; the size check then separates tooLarge from
  // notFound.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) fail("notFound");
  if (static_cast<std::uint64_t>(info.st_size) > kBackupSizeLimit) fail("tooLarge");
  return info;
}

// Closes the descriptor on every return path of readWhole.
struct FileCloser {
  explicit FileCloser(int descriptor) : fd(descriptor) {}
  int fd;
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  ~FileCloser() { ::close(fd); }
};

// The whole file, or nullopt when it cannot be read, is no longer a plain file, or has grown
// past the limit since it was looked at.
std::optional<std::string> readWhole(const fs::path& path) {
  // O_NOFOLLOW makes opening a link fail, and O_NONBLOCK keeps the open from waiting on a FIFO
  // that took the name after it was checked; fstat below then rejects that FIFO as not a regular
  // file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const FileCloser closer(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !isListable(info)) return std::nullopt;
  std::string text;
  // The buffer starts at the size fstat reported, but reading goes on until end of file, so a file
  // that grew in the meantime is still caught. A file of exactly the limit L fills the buffer,
  // which grows to L + 1; read then returns 0 and L bytes are kept. Had one more byte arrived, the
  // full buffer would be past the limit and the result nullopt.
  text.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (true) {
    if (done == text.size()) {
      if (text.size() > kBackupSizeLimit) return std::nullopt;
      text.resize(std::min(text.size() + 65536, kBackupSizeLimit + 1));
    }
    const auto got = ::read(fd, text.data() + done, text.size() - done);
    // A read interrupted by a signal is retried rather than treated as a failure.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  // Trims the buffer to the bytes actually read, which are fewer when the file shrank after fstat.
  text.resize(done);
  return text;
}

// Reads the few top-level members a description shows without building the document: the
// listing reads every backup in the folder, each up to the size limit.
class DescriptionReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit DescriptionReader(BackupDescription& out) : out_(out) {}

  // Every scalar goes through scalar(), but only strings pass their text, so a number given as
  // exportedAt or as the workspace id leaves that field empty after the key's reset.
  bool null() override { return scalar(nullptr); }
  bool boolean(bool) override { return scalar(nullptr); }
  bool number_integer(number_integer_t) override { return scalar(nullptr); }
  bool number_unsigned(number_unsigned_t) override { return scalar(nullptr); }
  bool number_float(number_float_t, const string_t&) override { return scalar(nullptr); }
  bool binary(binary_t&) override { return scalar(nullptr); }
  bool string(string_t& value) override { return scalar(&value); }

  // depth_ counts open containers: it is 0 before the top value and 1 among the top object's
  // members. A workspace object is tracked only when it is the value of the top-level "workspace"
  // key.
  bool start_object(std::size_t) override {
    if (depth_ == 0) topIsObject_ = true;
    if (depth_ == 1 && key_ == "workspace") inWorkspace_ = true;
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    // An object that closes back to depth 1 is a top-level member's value, so this ends the
    // workspace object and nothing nested inside it.
    if (depth_ == 1) inWorkspace_ = false;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1) {
      key_ = name;
      // A repeated member counts with its last value, as a JSON parser keeps it.
      if (name == "exportedAt") out_.exportedAt.reset();
      if (name == "workspace") {
        out_.workspaceId.reset();
        out_.workspaceName.reset();
      }
      // The key alone sets encrypted, whatever its value, even null, and nothing clears it again.
      if (name == "encryption") out_.encrypted = true;
    } else if (depth_ == 2 && inWorkspace_) {
      innerKey_ = name;
      if (name == "id") out_.workspaceId.reset();
      if (name == "name") out_.workspaceName.reset();
    }
    return true;
  }
  // Returning false stops sax_parse, which then returns false, and describeContent treats the file
  // as unreadable.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

  bool topIsObject() const { return topIsObject_; }

 private:
  bool scalar(const std::string* text) {
    // key_ holds the last top-level key, and the depth test ignores scalars nested deeper, so
    // {"a":{"exportedAt":"x"}} records nothing.
    if (text != nullptr && depth_ == 1 && key_ == "exportedAt") out_.exportedAt = *text;
    if (text != nullptr && depth_ == 2 && inWorkspace_) {
      if (innerKey_ == "id") out_.workspaceId = *text;
      if (innerKey_ == "name") out_.workspaceName = *text;
    }
    return true;
  }

  BackupDescription& out_;
  int depth_ = 0;
  bool topIsObject_ = false;
  bool inWorkspace_ = false;
  std::string key_;
  std::string innerKey_;
};

// The parse fills a fresh description, which is copied over only when the whole text is JSON with
// an object at the top; a file that fails halfway adds no content fields and stays readable false,
// but is still listed.
void describeContent(BackupDescription& description, const std::optional<std::string>& text) {
  BackupDescription found;
  DescriptionReader reader(found);
  if (!text || !nlohmann::json::sax_parse(*text, &reader) || !reader.topIsObject()) return;
  description.exportedAt = std::move(found.exportedAt);
  description.encrypted = found.encrypted;
  description.workspaceId = std::move(found.workspaceId);
  description.workspaceName = std::move(found.workspaceName);
  description.readable = true;
}

}  // namespace

nlohmann::json BackupDescription::toJson() const {
  // An absent optional field becomes JSON null rather than being left out, so every description
  // has the same nine keys.
  auto optional = [](const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json();
  };
  nlohmann::json out;
  out["name"] = name;
  out["size"] = size;
  out["modifiedMs"] = modifiedMs;
  out["safety"] = safety;
  out["exportedAt"] = optional(exportedAt);
  out["encrypted"] = encrypted;
  out["workspaceId"] = optional(workspaceId);
  out["workspaceName"] = optional(workspaceName);
  out["readable"] = readable;
  return out;
}

void saveBackup(std::string_view folder, std::string_view fileName, std::string_view content) {
  const auto path = target(folder, fileName);
  // The size is checked only after the name and the folder are known to be valid.
  if (content.size() > kBackupSizeLimit) fail("tooLarge");
  struct stat info {};
  // A successful lstat means something, even a dangling link, already has the name.
  if (::lstat(path.c_str(), &info) == 0) fail("exists");
  std::optional<PartialFile> partial;
  try {
    // A failure to create or write the partial file is raised as runtime_error and reported as
    // writeFailed.
    partial.emplace(fs::path(path.string() + ".partial"), content);
  } catch (const std::runtime_error&) {
    fail("writeFailed");
  }
  bool moved = false;
  try {
    // moveTo answers false, rather than throwing, when the name was taken in the meantime.
    moved = partial->moveTo(path);
  } catch (const std::runtime_error&) {
    fail("writeFailed");
  }
  // Someone else's file took the name since it was looked at: it stays as it is.
  if (!moved) fail("exists");
  // The folder is flushed only after the move has succeeded.
  flushFolder(path.parent_path());
}

std::vector<BackupDescription> listBackups(std::string_view folder) {
  const auto path = checkedFolder(folder);
  // The directory is closed on every exit, including when fail throws.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) fail("readFailed");
  std::vector<BackupDescription> found;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    // Names that are not valid UTF-8 are skipped before the name check; "." and ".." fail the name
    // check itself.
    if (!validUtf8(name) || !isBackupFileName(name)) continue;
    struct stat info {};
    // fstatat works relative to the open directory's descriptor and does not follow links, so a
    // link or a file over the limit is left out of the listing.
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !isListable(info)) {
      continue;
    }
    BackupDescription description;
    description.name = std::string(name);
    description.size = static_cast<std::uint64_t>(info.st_size);
    description.modifiedMs = modifiedMs(info);
    description.safety = isSafetyBackupName(name);
    // The content is opened again by path, so a file swapped after fstatat is caught by
    // readWhole's own checks; a file it cannot read is still listed, with readable false.
    describeContent(description, readWhole(path / name));
    found.push_back(std::move(description));
  }
  // stable_sort keeps readdir's order for equal times.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.modifiedMs > b.modifiedMs; });
  return found;
}

std::string readBackup(std::string_view folder, std::string_view fileName) {
  const auto path = target(folder, fileName);
  // existingFile reports notFound or tooLarge before anything is read; readWhole then checks again
  // in case the file changed in between.
  existingFile(path);
  auto text = readWhole(path);
  // Content that is not valid UTF-8 is reported as readFailed, just like a failed read.
  if (!text || !validUtf8(*text)) fail("readFailed");
  return std::move(*text);
}

void deleteBackup(std::string_view folder, std::string_view fileName) {
  const auto path = target(folder, fileName);
  existingFile(path);
  // unlink removes the entry itself, which lstat found to be a plain file, never a link's target.
  if (::unlink(path.c_str()) != 0) fail("deleteFailed");
}

std::string storeNewBackup(std::string_view folder, std::string_view content, bool isSafety,
                           bool encrypted, std::int64_t nowMs, std::string_view workspaceId) {
  // Attempt numbers 0 to 9 are passed to folderBackupName, so each retry asks for a different
  // name.
  for (int attempt = 0; attempt < 10; ++attempt) {
    const auto name = safety::folderBackupName(isSafety, encrypted, nowMs, workspaceId, attempt);
    try {
      saveBackup(folder, name, content);
      return name;
    } catch (const BackupFolderError& error) {
      // Any other code, such as folderMissing on the first attempt, ends the loop at once.
      if (error.code() != "exists") throw;
    }
  }
  // Reached only when all ten names were taken.
  fail("exists");
}

}  // namespace tikra::host
