/*
 * Saves bytes into a folder without replacing anything. They are first written to a hidden partial
 * file with a random name. Then the download name and its numbered forms are tried in order, and
 * the partial file moves to the first free one. The folder is flushed afterwards so the new name
 * survives a crash.
 */
#include "host/downloads/downloads_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/util/random.h"
#include "host/downloads/download_name.h"
#include "host/files/partial_file.h"

namespace tikra::host {
namespace {

namespace fs = std::filesystem;

std::runtime_error failure(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

bool taken(const fs::path& path) {
  struct stat info {};
  // lstat does not follow links, so a link pointing nowhere still counts as taken; any error other
  // than ENOENT is thrown.
  if (::lstat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT) return false;
  throw failure("cannot look at " + path.filename().string());
}

}  // namespace

fs::path saveIntoFolder(const fs::path& folder, std::string_view suggestedName,
                        std::string_view bytes) {
  fs::create_directories(folder);
  const auto name = downloadName(suggestedName);
  std::optional<PartialFile> partial;
  // Up to 16 random names are tried; only a PartialFileTaken collision leads to another try, and
  // other failures propagate.
  for (int attempt = 0; !partial && attempt < 16; ++attempt) {
    try {
      partial.emplace(folder / (".tikranext-" + randomHex(12) + ".part"), bytes);
    } catch (const PartialFileTaken&) {
    }
  }
  if (!partial) throw std::runtime_error("no partial file name was free");
  for (int number = 1; number <= kLastDownloadNumber; ++number) {
    const auto target = folder / (number == 1 ? name : numberedDownloadName(name, number));
    // Number 1 is the plain name. moveTo answers false when the name appeared after the look, and
    // the loop then goes on to the next number.
    if (taken(target) || !partial->moveTo(target)) continue;
    flushFolder(folder);
    return target;
  }
  // Leaving here destroys partial, which removes the partial file, so nothing stays behind.
  throw NoFreeDownloadName(name, numberedDownloadName(name, kLastDownloadNumber));
}

}  // namespace tikra::host
