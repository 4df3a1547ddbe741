#include "host/downloads/downloads_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/util/random.h"
#include "host/downloads/download_name.h"

namespace tikra::host {
namespace {

namespace fs = std::filesystem;

std::runtime_error failure(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const auto written = ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return ::fsync(fd) == 0;
}

// The bytes, on disk under a hidden name of their own until they are moved to their name.
class PartialFile {
 public:
  PartialFile(const fs::path& folder, std::string_view bytes) {
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
      path_ = folder / (".tikranext-" + randomHex(12) + ".part");
      fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd < 0 && errno != EEXIST) throw failure("cannot create the partial file");
    }
    if (fd < 0) throw std::runtime_error("no partial file name was free");
    const bool written = writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      ::unlink(path_.c_str());
      throw failure("cannot write the partial file");
    }
  }

  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  ~PartialFile() {
    if (!moved_) ::unlink(path_.c_str());
  }

  // False when something of that name exists; the file then stays partial.
  bool moveTo(const fs::path& target) {
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      moved_ = true;
      return true;
    }
    if (errno == EEXIST) return false;
    // File systems that cannot rename without replacing can still link without replacing.
    if (errno != EINVAL && errno != ENOSYS) throw failure("cannot rename the partial file");
    if (::link(path_.c_str(), target.c_str()) != 0) {
      if (errno == EEXIST) return false;
      throw failure("cannot link the partial file");
    }
    ::unlink(path_.c_str());
    moved_ = true;
    return true;
  }

 private:
  fs::path path_;
  bool moved_ = false;
};

bool taken(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT) return false;
  throw failure("cannot look at " + path.filename().string());
}

// The new name in the folder survives a crash right after the rename.
void flushFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

fs::path saveIntoFolder(const fs::path& folder, std::string_view suggestedName,
                        std::string_view bytes) {
  fs::create_directories(folder);
  const auto name = downloadName(suggestedName);
  PartialFile partial(folder, bytes);
  for (int number = 1; number <= kLastDownloadNumber; ++number) {
    const auto target = folder / (number == 1 ? name : numberedDownloadName(name, number));
    if (taken(target) || !partial.moveTo(target)) continue;
    flushFolder(folder);
    return target;
  }
  throw NoFreeDownloadName(name, numberedDownloadName(name, kLastDownloadNumber));
}

}  // namespace tikra::host
