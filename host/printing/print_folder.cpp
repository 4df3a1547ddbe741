/*
 * Turns a page's PDF bytes into a file in the user's print folder and hands it to the desktop's
 * opener. print checks the bytes, makes and verifies the folder, writes a temporary file, flushes
 * it, renames it to the name from printFileName, then calls the open function; each failure
 * becomes a bridge error code. userFolder uses the runtime directory only when it passes the same
 * ownership and mode check.
 */
#include "host/printing/print_folder.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/bridge/errors.h"

namespace tikra::host {
namespace {

constexpr std::size_t kMostCharacters = 120;
constexpr std::size_t kLeastBytes = 5;
constexpr std::size_t kMostBytes = 20971520;

bool keeps(UChar32 code) {
  return u_isalnum(code) || code == ' ' || code == '-' || code == '.' || code == '_';
}

[[noreturn]] void fail(const char* code) {
  throw bridge::CommandError::code(code);
}

// A real folder of this user that only this user can enter.
bool isPrivateFolder(const std::filesystem::path& folder) {
  struct stat info {};
  // lstat does not follow a symbolic link, so a link to a folder fails S_ISDIR; the 077 bits are
  // group and others.
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

void writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto written = ::write(fd, bytes.data() + done, bytes.size() - done);
    // Zero or -1 stops the write; a partial write loops on with the rest of the bytes.
    if (written <= 0) fail("writeFailed");
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

// Example: "../a b?.pdf" keeps "a b?" after the last slash and suffix, the "?" becomes "-",
// trimming gives "a b", and the result is "a b.pdf".
std::string printFileName(std::string_view fileName) {
  const auto slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  if (fileName.ends_with(".pdf")) fileName.remove_suffix(4);
  std::string name;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(fileName.data());
  const auto length = static_cast<std::int32_t>(fileName.size());
  std::size_t characters = 0;
  // Counts code points, not bytes: a two-byte letter counts once toward the 120.
  for (std::int32_t i = 0; i < length && characters < kMostCharacters; ++characters) {
    const auto start = i;
    UChar32 code = 0;
    U8_NEXT(bytes, i, length, code);
    // U8_NEXT yields a negative code for an ill-formed sequence, which becomes one "-" like any
    // dropped character; kept characters are copied as their original bytes.
    if (code >= 0 && keeps(code)) {
      name.append(
          fileName.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    } else {
      name.push_back('-');
    }
  }
  // Trims spaces, dots and hyphens at both ends, so "..x-" becomes "x"; a name made only of these
  // becomes empty.
  const auto first = name.find_first_not_of(" .-");
  name = first == std::string::npos ? std::string()
                                    : name.substr(first, name.find_last_not_of(" .-") - first + 1);
  return (name.empty() ? std::string("Dokument") : name) + ".pdf";
}

bool isPrintablePdf(std::string_view bytes) {
  return bytes.size() >= kLeastBytes && bytes.size() <= kMostBytes && bytes.starts_with("%PDF-");
}

bool openWithDefaultProgram(const std::filesystem::path& file) {
  // Argument vectors only: the path is never read by a shell.
  const std::vector<std::vector<std::string>> launchers{{"xdg-open", file.string()},
                                                        {"gio", "open", file.string()}};
  for (const auto& launcher : launchers) {
    std::vector<char*> argv;
    for (const auto& argument : launcher) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the launcher itself; nothing waits for it.
    if (g_spawn_async(nullptr, argv.data(), nullptr,
                      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                  G_SPAWN_STDERR_TO_DEV_NULL),
                      nullptr, nullptr, nullptr, nullptr)) {
      return true;
    }
  }
  return false;
}

std::filesystem::path PrintFolder::userFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && std::filesystem::path(runtime).is_absolute() &&
      isPrivateFolder(std::filesystem::path(runtime))) {
    return std::filesystem::path(runtime) / "TikraNext";
  }
  return std::filesystem::temp_directory_path() / ("TikraNext-" + std::to_string(::geteuid()));
}

std::filesystem::path PrintFolder::print(std::string_view fileName,
                                         const std::string& bytes) const {
  if (!isPrintablePdf(bytes)) fail("invalidPdf");
  std::error_code error;
  std::filesystem::create_directories(folder_.parent_path(), error);
  // EEXIST is accepted because an existing folder is then checked by isPrivateFolder just like a
  // new one.
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) fail("writeFailed");
  if (!isPrivateFolder(folder_)) fail("writeFailed");
  const auto target = folder_ / printFileName(fileName);
  auto partial = (folder_ / ".print-XXXXXX").string();
  // mkstemp replaces the X's with a unique suffix and creates the file exclusively with mode 0600.
  const int fd = ::mkstemp(partial.data());
  if (fd < 0) fail("writeFailed");
  try {
    writeAll(fd, bytes);
    // The data is flushed before the rename, so the final name never points at unwritten bytes.
    if (::fsync(fd) != 0) fail("writeFailed");
  } catch (...) {
    ::close(fd);
    ::unlink(partial.c_str());
    throw;
  }
  ::close(fd);
  // rename() replaces an older file of the name in one step: a viewer never sees half a file.
  if (::rename(partial.c_str(), target.c_str()) != 0) {
    ::unlink(partial.c_str());
    fail("writeFailed");
  }
  if (!open_(target)) fail("openFailed");
  return target;
}

}  // namespace tikra::host
