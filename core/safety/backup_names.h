// The names backups are saved under, from the local date and time of `nowMs`.
// Downloads: "tikranext-backup-YYYY-MM-DD.<marker>.json" and
// "tikranext-safety-backup-YYYY-MM-DD-HHMMSS.<marker>.json", the marker "enc" for an encrypted
// document, else "plain". In the backup folder: the prefix, then date, time, the workspace id
// (only ASCII letters, digits and "_", at most 40) and the attempt number when not 0, joined by
// "-", then ".enc.json" or ".plain.json", e.g.
// tikranext-backup-2025-03-31-142530-ws_default-1.plain.json. A workspace id with other
// characters (a hyphen) loses them, so every name fits the backup folder's name rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tikra::safety {

std::string backupDownloadName(std::int64_t nowMs, bool encrypted);
std::string safetyBackupDownloadName(std::int64_t nowMs, bool encrypted);
std::string folderBackupName(bool safety, bool encrypted, std::int64_t nowMs,
                             std::string_view workspaceId, int attempt);

}  // namespace tikra::safety
