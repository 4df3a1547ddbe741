/*
 * Decodes the UTF-8 name into an ICU string, lower-cases it under the German locale and encodes it
 * back; sameName only compares two such keys.
 */
#include "core/masterdata/name_key.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tikra::masterdata {

std::string nameKey(std::string_view name) {
  auto text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())));
  std::string out;
  text.toLower(icu::Locale::getGermany()).toUTF8String(out);
  return out;
}

bool sameName(std::string_view a, std::string_view b) {
  return nameKey(a) == nameKey(b);
}

}  // namespace tikra::masterdata
