#include "host/app/folders.h"

#include <glib.h>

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
  std::error_code error;
  if (const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
    // Without a configured Downloads folder GLib answers the home folder itself, which is not
    // a Downloads folder; treat that as none rather than littering the home folder.
    const std::filesystem::path path(special);
    if (path != std::filesystem::path(g_get_home_dir()) &&
        std::filesystem::is_directory(path, error)) {
      return path;
    }
  }
  const auto fallback = std::filesystem::path(g_get_home_dir()) / "Downloads";
  if (std::filesystem::is_directory(fallback, error)) return fallback;
  return std::nullopt;
}

}  // namespace tikra::app
