// An SVG logo drawn as a picture: parsed from memory with no base file, so no file or URL it
// names (images, styles, includes, external entities) is ever loaded, and scripts never run.
// Its own size (CSS pixels at 96 dpi) is scaled down to fit the box; one with only a viewBox
// fills the box at its aspect ratio. The result is a PNG of the placed size at 300 dpi.
// Nothing comes back for SVG that does not parse (the XML parser's limits refuse entity
// expansion bombs), has no usable size, or claims a side above 16384 CSS pixels.
#pragma once

#include <optional>
#include <string_view>

#include "core/invoice_document/logo_image.h"

namespace tikra::invoice_document {

std::optional<PlacedLogo> placeSvgLogo(std::string_view svg, double maxWidth, double maxHeight);

}  // namespace tikra::invoice_document
