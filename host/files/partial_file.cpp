/*
 * Implements PartialFile with POSIX calls. The constructor creates the file exclusively, writes
 * every byte and fsyncs it. moveTo renames it without replacing anything, and the destructor
 * unlinks it unless a move succeeded.
 */
#include "host/files/partial_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace tikra::host {
namespace {

std::runtime_error failure(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

bool writeAll(int fd, std::string_view data) {
  // The loop covers short writes and retries on EINTR; a write of zero bytes counts as failure so
  // the loop cannot spin forever.
  while (!data.empty()) {
    const auto written = ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return ::fsync(fd) == 0;
}

}  // namespace

PartialFile::PartialFile(std::filesystem::path path, std::string_view bytes)
    : path_(std::move(path)) {
  // O_CREAT with O_EXCL fails with EEXIST when anything exists at path_, and O_NOFOLLOW refuses a
  // link there; the 0666 mode is narrowed by the umask.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0 && errno == EEXIST) throw PartialFileTaken();
  if (fd < 0) throw failure("cannot create the partial file");
  const bool written = writeAll(fd, bytes);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    // The error is built before unlink, so its message carries the errno of the failed write or
    // close rather than that of unlink.
    const auto error = failure("cannot write the partial file");
    ::unlink(path_.c_str());
    throw error;
  }
}

PartialFile::~PartialFile() {
  if (!moved_) ::unlink(path_.c_str());
}

bool PartialFile::moveTo(const std::filesystem::path& target) {
  if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    moved_ = true;
    return true;
  }
  if (errno == EEXIST) return false;
  // EINVAL or ENOSYS means the flag or the call is unsupported. The fallback link also fails with
  // EEXIST instead of replacing, so the free-name decision stays atomic.
  if (errno != EINVAL && errno != ENOSYS) throw failure("cannot rename the partial file");
  if (::link(path_.c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throw failure("cannot link the partial file");
  }
  ::unlink(path_.c_str());
  moved_ = true;
  return true;
}

void flushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is skipped without an error.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace tikra::host
