/*
 * Assembles backup file names from a prefix, the local date of nowMs, optionally the local time as
 * HHMMSS, a filtered workspace id and an attempt number, ending in the encryption marker.
 */
#include "core/safety/backup_names.h"

#include <cstdio>
#include <ctime>

#include "core/model/local_date.h"

namespace tikra::safety {
namespace {

constexpr std::size_t kMaxWorkspacePart = 40;

std::string localTimeDigits(std::int64_t nowMs) {
  // Rounds down toward the earlier second for negative times, e.g. -1 ms gives second -1, not 0,
  // which integer division alone would give.
  std::time_t seconds = static_cast<std::time_t>(nowMs / 1000 - (nowMs % 1000 < 0 ? 1 : 0));
  std::tm local{};
  localtime_r(&seconds, &local);
  char digits[48];
  std::snprintf(digits, sizeof digits, "%02d%02d%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return digits;
}

std::string marker(bool encrypted) {
  return encrypted ? ".enc.json" : ".plain.json";
}

std::string workspacePart(std::string_view id) {
  std::string part;
  for (const char c : id) {
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    // Characters outside the set are dropped, not replaced, and at most 40 are kept; e.g.
    // "ws-main" becomes "wsmain".
    if (kept && part.size() < kMaxWorkspacePart) part += c;
  }
  return part;
}

}  // namespace

std::string backupDownloadName(std::int64_t nowMs, bool encrypted) {
  return "tikranext-backup-" + model::localDateOf(nowMs) + marker(encrypted);
}

std::string safetyBackupDownloadName(std::int64_t nowMs, bool encrypted) {
  return "tikranext-safety-backup-" + model::localDateOf(nowMs) + "-" + localTimeDigits(nowMs) +
         marker(encrypted);
}

std::string folderBackupName(bool safety, bool encrypted, std::int64_t nowMs,
                             std::string_view workspaceId, int attempt) {
  std::string name = safety ? "tikranext-safety-backup-" : "tikranext-backup-";
  name += model::localDateOf(nowMs) + "-" + localTimeDigits(nowMs);
  if (const auto part = workspacePart(workspaceId); !part.empty()) name += "-" + part;
  // Attempt 0 adds no suffix; any other number is appended, e.g. "-2".
  if (attempt != 0) name += "-" + std::to_string(attempt);
  return name + marker(encrypted);
}

}  // namespace tikra::safety
