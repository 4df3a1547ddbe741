// Saving a damaged value's raw text for the user: "tikranext-raw-<key>-<YYYY-MM-DD>.json" in the
// Downloads folder. The key part keeps only [A-Za-z0-9._-] (anything else becomes "_"), so no
// stored key can steer the path. An existing file is never replaced: the next free name gets
// " (2)", " (3)" … before the extension; the name is claimed atomically when the file is
// created. Throws std::runtime_error when nothing could be written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tikra::host {

std::string rawDownloadName(std::string_view key, std::string_view date);

std::filesystem::path saveRawDownload(const std::filesystem::path& folder, std::string_view key,
                                      std::string_view raw, std::string_view date);

}  // namespace tikra::host
