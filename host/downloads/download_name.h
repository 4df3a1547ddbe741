// The names under which files land in the Downloads folder. A suggested name is only ever a
// name, never a path: white space around it goes, path separators and control characters become
// "_", and a name beyond 255 bytes (the most a file name may have) is cut without splitting a
// character, its stem first so the extension stays. Nothing usable left (empty, ".", "..", not
// UTF-8) gives "tikranext-download". When that name is taken, the next free one of
// "stem (2).ext", "stem (3).ext" … up to "stem (9999).ext" is used (no extension: "stem (2)");
// the stem is the text before the last dot ("download" when there is none) and gives way so the
// whole name still fits.
#pragma once

#include <string>
#include <string_view>

namespace tikra::host {

inline constexpr std::string_view kFallbackDownloadName = "tikranext-download";
inline constexpr int kLastDownloadNumber = 9999;
inline constexpr std::size_t kMaxFileNameBytes = 255;

std::string downloadName(std::string_view suggested);

// `name` as made by downloadName, with the number `number` (2 … 9999).
std::string numberedDownloadName(std::string_view name, int number);

}  // namespace tikra::host
