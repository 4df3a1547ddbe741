// The per-user folders of the program, all named by the application id so they are found again
// after updates. `--data-dir` moves everything that holds data (database and web view data)
// into one chosen folder.
#pragma once

#include <filesystem>
#include <optional>

namespace tikra::app {

struct Folders {
  std::filesystem::path data;          // database and fallback files
  std::filesystem::path webViewData;   // the web view's own storage (unused by the app's data)
  std::filesystem::path webViewCache;  // the web view's cache
};

Folders resolveFolders(const std::optional<std::filesystem::path>& dataDirOverride);

// The user's Downloads folder, which need not exist yet (saving makes it): $XDG_DOWNLOAD_DIR
// when it names an absolute path, else the desktop's configured Downloads folder, else
// ~/Downloads; nullopt when not even a home folder is known.
std::optional<std::filesystem::path> downloadsFolder();

}  // namespace tikra::app
