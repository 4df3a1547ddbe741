/*
 * Checks plugin file names and texts against the header's limits and throws UserError codes when
 * they fail. Names are ordered by per-character weights in passes: first ignoring case, then by
 * case, then by raw bytes.
 */
#include "core/store/plugin_files.h"

#include "core/util/user_error.h"

namespace tikra::store {
namespace {

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-' || c == '/';
}

int primaryWeight(char c) {
  switch (c) {
    case '_':
      return 1;
    case '-':
      return 2;
    case '.':
      return 3;
    case '/':
      return 4;
    default:
      break;
  }
  if (c >= '0' && c <= '9') return 10 + (c - '0');
  if (c >= 'a' && c <= 'z') return 20 + (c - 'a');
  // Upper case gets the same weight as lower case, so "B" sorts after "a"; caseWeight then settles
  // "a" against "A", lower first.
  if (c >= 'A' && c <= 'Z') return 20 + (c - 'A');
  return 100 + static_cast<unsigned char>(c);
}

int caseWeight(char c) {
  return c >= 'A' && c <= 'Z' ? 1 : 0;
}

template <typename Weight>
int compareBy(std::string_view a, std::string_view b, Weight weight) {
  const auto common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int diff = weight(a[i]) - weight(b[i]);
    if (diff != 0) return diff;
  }
  // When one name is a prefix of the other, the shorter sorts first: "ab" before "ab/c".
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

bool isValidFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxFileNameLength) return false;
  for (char c : name) {
    if (!isNameChar(c)) return false;
  }
  return true;
}

void checkFileAddress(std::string_view pluginId, std::string_view name) {
  if (pluginId.empty() || !isValidFileName(name)) throw UserError("file-name-invalid");
}

void checkFileText(std::string_view text) {
  if (text.size() > kMaxFileBytes) throw UserError("file-too-large");
}

bool fileNameLess(std::string_view a, std::string_view b) {
  // Example: "a_b" against "a-b" ties on 'a', then '_' (1) beats '-' (2), so "a_b" comes first.
  if (const int primary = compareBy(a, b, primaryWeight); primary != 0) return primary < 0;
  if (const int tertiary = compareBy(a, b, caseWeight); tertiary != 0) return tertiary < 0;
  return a < b;
}

}  // namespace tikra::store
