// The one size limit of a backup: its text when made, stored in or read from the backup folder,
// listed there, or chosen as a file to restore. 64 MiB holds the largest workspaces plain with
// room; encrypted (a third larger, base64), the largest go past it (docs/backups.md).
#pragma once

#include <cstddef>

namespace tikra::safety {

inline constexpr std::size_t kBackupSizeLimit = 67108864;
inline constexpr int kBackupSizeLimitMb = 64;

}  // namespace tikra::safety
