// The logo rule: a stored company logo is used only when it is a base64 data URL of a PNG, JPEG
// or SVG image (^data:image/(png|jpeg|svg\+xml);base64,[A-Za-z0-9+/]+=*$) of at most 32768
// UTF-8 bytes; anything else reads as no logo.
#pragma once

#include <cstddef>
#include <string_view>

namespace tikra::model {

inline constexpr std::size_t kMaxLogoBytes = 32768;

bool isAcceptedLogo(std::string_view dataUrl);

}  // namespace tikra::model
