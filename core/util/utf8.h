// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
#pragma once

#include <string_view>

namespace tikra {

bool validUtf8(std::string_view text);

}  // namespace tikra
