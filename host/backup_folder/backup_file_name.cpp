/*
 * Checks a name in three steps: strip one of the two prefixes, strip the first suffix in table
 * order that the rest ends with, then require the remaining middle to be non-empty, at most
 * kMaxMiddle characters long and made only of isMiddleCharacter characters.
 */
#include "host/backup_folder/backup_file_name.h"

#include <algorithm>
#include <array>

namespace tikra::host {
namespace {

constexpr std::string_view kSafetyPrefix = "tikranext-safety-backup-";
constexpr std::string_view kBackupPrefix = "tikranext-backup-";
// The order decides: "a.enc.json" has the middle "a", never "a.enc".
constexpr std::array<std::string_view, 4> kSuffixes = {".enc.json", ".plain.json",
                                                       ".encrypted.json", ".json"};
constexpr std::size_t kMaxMiddle = 120;

bool isMiddleCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

}  // namespace

bool isBackupFileName(std::string_view name) {
  if (name.starts_with(kSafetyPrefix)) {
    name.remove_prefix(kSafetyPrefix.size());
  } else if (name.starts_with(kBackupPrefix)) {
    name.remove_prefix(kBackupPrefix.size());
  } else {
    return false;
  }
  const auto suffix = std::find_if(kSuffixes.begin(), kSuffixes.end(),
                                   [name](std::string_view s) { return name.ends_with(s); });
  // Once the first matching suffix is removed, no other is tried: in "tikranext-backup-a.b.json"
  // the middle is "a.b", which fails on its dot.
  if (suffix == kSuffixes.end()) return false;
  name.remove_suffix(suffix->size());
  return !name.empty() && name.size() <= kMaxMiddle &&
         std::all_of(name.begin(), name.end(), isMiddleCharacter);
}

bool isSafetyBackupName(std::string_view name) {
  // isBackupFileName strips its own copy of the view, so name still starts with the prefix here.
  return isBackupFileName(name) && name.starts_with(kSafetyPrefix);
}

}  // namespace tikra::host
