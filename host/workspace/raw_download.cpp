/*
 * Builds the download name from the key's first 120 characters, each byte outside [A-Za-z0-9._-]
 * replaced by '_', plus the given date.
 */
#include "host/workspace/raw_download.h"

namespace tikra::host {
namespace {

constexpr std::size_t kMaxKeyLength = 120;

std::string sanitizedKey(std::string_view key) {
  std::string out;
  for (const char c : key.substr(0, kMaxKeyLength)) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
    // Example: key "a/b c" becomes "a_b_c".
    out += kept ? c : '_';
  }
  return out;
}

}  // namespace

std::string rawDownloadName(std::string_view key, std::string_view date) {
  return "tikranext-raw-" + sanitizedKey(key) + "-" + std::string(date) + ".json";
}

}  // namespace tikra::host
