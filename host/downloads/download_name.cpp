#include "host/downloads/download_name.h"

#include "core/util/utf8.h"

namespace tikra::host {
namespace {

constexpr std::string_view kFallbackStem = "download";

// Control characters of both C0 and C1, and DEL; the name is valid UTF-8 here, so C1 characters
// are the two-byte sequences C2 80 … C2 9F.
std::string withoutSeparators(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c1) {
      out += '_';
      ++i;
    } else if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\') {
      out += '_';
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// At most `bytes` bytes of valid UTF-8 `text`, ending on a character boundary.
std::string_view cut(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// `name` with `suffix` before its extension, cut to the most bytes a file name may have: the
// stem gives way first. An extension so long that no stem fits beside it counts as stem.
std::string fitted(std::string_view name, std::string_view suffix) {
  const auto dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
  if (!suffix.empty() && stem.empty()) stem = kFallbackStem;
  if (suffix.size() + extension.size() + 1 > kMaxFileNameBytes) {
    stem = name;
    extension = "";
  }
  const auto room = kMaxFileNameBytes - suffix.size() - extension.size();
  return std::string(cut(stem, room)).append(suffix).append(extension);
}

}  // namespace

std::string downloadName(std::string_view suggested) {
  if (!validUtf8(suggested)) return std::string(kFallbackDownloadName);
  const std::string fit = fitted(withoutSeparators(trimmed(suggested)), "");
  // Cutting may end the name on a space.
  const auto name = trimmed(fit);
  if (name.empty() || name == "." || name == "..") return std::string(kFallbackDownloadName);
  return std::string(name);
}

std::string numberedDownloadName(std::string_view name, int number) {
  return fitted(name, " (" + std::to_string(number) + ")");
}

}  // namespace tikra::host
