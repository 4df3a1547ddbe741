#include "host/app/folders.h"

#include <glib.h>

#include <cstdlib>

#include "core/util/product.h"

namespace tikra::app {

namespace {

std::filesystem::path underAppId(const char* base) {
  return std::filesystem::path(base) / std::string(kApplicationId);
}

}  // namespace

Folders resolveFolders(const std::optional<std::filesystem::path>& dataDirOverride) {
  if (dataDirOverride) {
    const auto root = std::filesystem::absolute(*dataDirOverride);
    return {root, root / "webview", root / "webview-cache"};
  }
  const auto data = underAppId(g_get_user_data_dir());
  return {data, data / "webview", underAppId(g_get_user_cache_dir()) / "webview"};
}

std::optional<std::filesystem::path> downloadsFolder() {
  if (const char* chosen = std::getenv("XDG_DOWNLOAD_DIR")) {
    const std::filesystem::path path(chosen);
    if (path.is_absolute()) return path;
  }
  const std::filesystem::path home(g_get_home_dir());
  if (const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
    // Without a configured Downloads folder GLib answers the home folder itself, which is not
    // a Downloads folder; the usual place is taken instead rather than littering the home folder.
    const std::filesystem::path path(special);
    if (path != home) return path;
  }
  if (home.empty() || !home.is_absolute()) return std::nullopt;
  return home / "Downloads";
}

}  // namespace tikra::app
