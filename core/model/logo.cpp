/*
 * Accepts a logo by size and shape only. It must be at most kMaxLogoBytes bytes, start with one of
 * three image data-URL prefixes, and continue with base64 characters followed only by '=' padding.
 */
#include "core/model/logo.h"

#include <array>

namespace tikra::model {
namespace {

bool isBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

bool isAcceptedLogo(std::string_view dataUrl) {
  if (dataUrl.size() > kMaxLogoBytes) return false;
  static constexpr std::array<std::string_view, 3> kPrefixes{
      "data:image/png;base64,", "data:image/jpeg;base64,", "data:image/svg+xml;base64,"};
  std::string_view payload;
  for (std::string_view prefix : kPrefixes) {
    if (dataUrl.starts_with(prefix)) payload = dataUrl.substr(prefix.size());
  }
  std::size_t i = 0;
  while (i < payload.size() && isBase64Char(payload[i])) ++i;
  // No matching prefix leaves the payload empty, so it fails here just like a prefix with no data
  // after it.
  if (i == 0) return false;
  while (i < payload.size() && payload[i] == '=') ++i;
  return i == payload.size();
}

}  // namespace tikra::model
