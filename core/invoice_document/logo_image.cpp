/*
 * Reads logo data URLs. PNG and JPEG are base64-decoded, and their pixel size is taken from the
 * file header without decoding any pixels. SVG is passed to placeSvgLogo. placeLogo sizes a raster
 * logo at 96 dpi and fits it into the box, keeping the data URL so that the renderer can read it
 * again through readLogo.
 */
#include "core/invoice_document/logo_image.h"

#include <algorithm>
#include <cstdint>

#include "core/invoice_document/page_geometry.h"
#include "core/invoice_document/svg_logo.h"
#include "core/model/logo.h"
#include "core/util/base64.h"

namespace tikra::invoice_document {
namespace {

constexpr std::string_view kPng = "data:image/png;base64,";
constexpr std::string_view kJpeg = "data:image/jpeg;base64,";
constexpr std::string_view kSvg = "data:image/svg+xml;base64,";

// Reads `length` bytes from `at` as a big-endian number, so bytes 01 02 give 258; the caller keeps
// the read in bounds.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t length) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

bool pngSize(LogoImage& image) {
  const std::string_view bytes = image.bytes;
  // 24 bytes hold the signature, the first chunk's type at 12 and the width and height at 16 and
  // 20.
  if (bytes.size() < 24 || bytes.substr(0, 8) != "\x89PNG\r\n\x1a\n" ||
      bytes.substr(12, 4) != "IHDR") {
    return false;
  }
  image.width = static_cast<int>(bigEndian(bytes, 16, 4));
  image.height = static_cast<int>(bigEndian(bytes, 20, 4));
  return true;
}

// The frame header (SOF0…SOF15 except DHT, JPG and DAC) holds the size.
bool jpegSize(LogoImage& image) {
  const std::string_view bytes = image.bytes;
  if (bytes.size() < 4 || bytes.substr(0, 2) != "\xFF\xD8") return false;
  std::size_t at = 2;
  // Each segment is 0xFF, a marker byte and a two-byte length that counts itself but not the
  // marker, so the next one starts at at + 2 + length.
  while (at + 4 <= bytes.size()) {
    if (static_cast<std::uint8_t>(bytes[at]) != 0xFF) return false;
    const auto marker = static_cast<std::uint8_t>(bytes[at + 1]);
    const auto length = bigEndian(bytes, at + 2, 2);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // After the length comes one precision byte, then the height at +5 and the width at +7, so 9
      // bytes must be present.
      if (at + 9 > bytes.size()) return false;
      image.height = static_cast<int>(bigEndian(bytes, at + 5, 2));
      image.width = static_cast<int>(bigEndian(bytes, at + 7, 2));
      return true;
    }
    at += 2 + length;
  }
  return false;
}

}  // namespace

std::optional<LogoImage> readLogo(std::string_view dataUrl) {
  LogoImage image;
  // The kind comes from the prefix alone; any other prefix, SVG included, gives nothing.
  image.jpeg = dataUrl.starts_with(kJpeg);
  if (!image.jpeg && !dataUrl.starts_with(kPng)) return std::nullopt;
  auto bytes = fromBase64(dataUrl.substr(image.jpeg ? kJpeg.size() : kPng.size()));
  if (!bytes) return std::nullopt;
  image.bytes = std::move(*bytes);
  if (!(image.jpeg ? jpegSize(image) : pngSize(image))) return std::nullopt;
  // Zero or negative sizes are refused, so placeLogo never divides by zero.
  if (image.width <= 0 || image.height <= 0) return std::nullopt;
  return image;
}

std::optional<PlacedLogo> placeLogo(std::string_view dataUrl, double maxWidth, double maxHeight) {
  // Checked before anything is decoded or parsed, so an oversized logo costs nothing.
  if (dataUrl.size() > model::kMaxLogoBytes) return std::nullopt;
  if (dataUrl.starts_with(kSvg)) {
    const auto svg = fromBase64(dataUrl.substr(kSvg.size()));
    if (!svg) return std::nullopt;
    return placeSvgLogo(*svg, maxWidth, maxHeight);
  }
  const auto logo = readLogo(dataUrl);
  if (!logo) return std::nullopt;
  // Pixels are taken at 96 dpi: 400 × 150 px gives about 105.83 × 39.69 mm.
  const auto width = logo->width * kPx;
  const auto height = logo->height * kPx;
  // The scale never exceeds 1, so small logos are not enlarged; in a 65 × 24 box the example gets
  // min(0.614, 0.605), about 64.0 × 24 mm.
  const auto scale = std::min({1.0, maxWidth / width, maxHeight / height});
  return PlacedLogo{std::string(dataUrl), width * scale, height * scale};
}

}  // namespace tikra::invoice_document
