// The company logo as the PDF can place it: a PNG or JPEG data URL, its bytes and its size in
// pixels. SVG logos and images that cannot be read give nothing (the document leaves them out).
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

}  // namespace tikra::invoice_document
