// Standard base64 (RFC 4648, with padding), the form in which bytes cross the bridge as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tikra {

std::string toBase64(std::string_view bytes);

// The bytes of standard base64 text (length a multiple of 4, padding only at the end); nothing
// for any other text.
std::optional<std::string> fromBase64(std::string_view text);

}  // namespace tikra
