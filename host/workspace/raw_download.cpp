#include "host/workspace/raw_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace tikra::host {
namespace {

// Keeps the whole name well below the 255 bytes a file name may have.
constexpr std::size_t kMaxKeyLength = 120;
constexpr int kMaxNumber = 9999;

std::string sanitizedKey(std::string_view key) {
  std::string out;
  for (const char c : key.substr(0, kMaxKeyLength)) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
    out += kept ? c : '_';
  }
  return out;
}

std::string numbered(const std::string& name, int number) {
  const auto dot = name.rfind('.');
  return name.substr(0, dot) + " (" + std::to_string(number) + ")" + name.substr(dot);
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

// Creates the file only if no entry of that name exists; nullopt when one does.
std::optional<std::filesystem::path> tryCreate(const std::filesystem::path& path,
                                               std::string_view raw) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return std::nullopt;
    throw std::runtime_error(std::string("cannot create the file: ") + std::strerror(errno));
  }
  const bool ok = writeAll(fd, raw);
  const bool closed = ::close(fd) == 0;
  if (!ok || !closed) {
    ::unlink(path.c_str());
    throw std::runtime_error("cannot write the file");
  }
  return path;
}

}  // namespace

std::string rawDownloadName(std::string_view key, std::string_view date) {
  return "tikranext-raw-" + sanitizedKey(key) + "-" + std::string(date) + ".json";
}

std::filesystem::path saveRawDownload(const std::filesystem::path& folder, std::string_view key,
                                      std::string_view raw, std::string_view date) {
  const auto name = rawDownloadName(key, date);
  if (auto path = tryCreate(folder / name, raw)) return *path;
  for (int number = 2; number <= kMaxNumber; ++number) {
    if (auto path = tryCreate(folder / numbered(name, number), raw)) return *path;
  }
  throw std::runtime_error("no free file name is left");
}

}  // namespace tikra::host
