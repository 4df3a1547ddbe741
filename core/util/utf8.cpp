/*
 * Walks the text one code point at a time with ICU's U8_NEXT, which yields a negative value at the
 * first ill-formed sequence.
 */
#include "core/util/utf8.h"

#include <unicode/utf8.h>

namespace tikra {

bool validUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace tikra
