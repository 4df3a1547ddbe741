// The company logo as the document places it. `placeLogo` fits a stored logo data URL (PNG,
// JPEG or SVG) into the header box: a raster logo keeps its data URL and its size at 96 dpi,
// scaled down to the box; an SVG logo is rasterised to a PNG of the placed size (see
// svg_logo.h), so the PDF and the preview only ever draw PNG or JPEG. A data URL above the
// logo size limit, or an image that cannot be read, gives nothing (the document leaves it out).
// `readLogo` reads the bytes and pixel size of a PNG or JPEG data URL for the PDF.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tikra::invoice_document {

struct LogoImage {
  bool jpeg = false;
  std::string bytes;
  int width = 0;
  int height = 0;
};

std::optional<LogoImage> readLogo(std::string_view dataUrl);

// A PNG or JPEG data URL and its size on the page in millimetres.
struct PlacedLogo {
  std::string dataUrl;
  double width = 0;
  double height = 0;
};

std::optional<PlacedLogo> placeLogo(std::string_view dataUrl, double maxWidth, double maxHeight);

}  // namespace tikra::invoice_document
