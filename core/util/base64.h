// Standard base64 (RFC 4648, with padding), the form in which bytes cross the bridge as text.
#pragma once

#include <string>
#include <string_view>

namespace tikra {

std::string toBase64(std::string_view bytes);

}  // namespace tikra
