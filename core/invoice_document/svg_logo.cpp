/*
 * Turns SVG bytes into a fitted PNG data URL with librsvg and cairo. parse loads a handle from
 * memory at 96 dpi, ownSize finds the logo's size in millimetres, placeSvgLogo scales that size
 * into the box, and rasterise renders the result at 300 dpi into PNG bytes. A failure at any step
 * gives nothing.
 */
#include "core/invoice_document/svg_logo.h"

#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/invoice_document/cairo_handles.h"
#include "core/invoice_document/page_geometry.h"
#include "core/util/base64.h"

namespace tikra::invoice_document {
namespace {

constexpr double kMaxSide = 16384;  // CSS pixels
constexpr double kDotsPerMm = 300 / 25.4;

using Handle = std::unique_ptr<RsvgHandle, Freer<void, g_object_unref>>;
using Stream = std::unique_ptr<GInputStream, Freer<void, g_object_unref>>;

// The memory stream reads svg in place, so svg is needed only until the synchronous load returns.
Handle parse(std::string_view svg) {
  Stream stream(
      g_memory_input_stream_new_from_data(svg.data(), static_cast<gssize>(svg.size()), nullptr));
  GError* error = nullptr;
  // No base file: every reference to another file or URL fails to resolve.
  Handle handle(rsvg_handle_new_from_stream_sync(stream.get(), nullptr, RSVG_HANDLE_FLAGS_NONE,
                                                 nullptr, &error));
  if (error) g_error_free(error);
  // At 96 dpi, absolute SVG units turn into CSS pixels on the same scale as kPx.
  if (handle) rsvg_handle_set_dpi(handle.get(), 96);
  return handle;
}

// The logo's size in millimetres before fitting, or nothing when it has none usable.
std::optional<std::pair<double, double>> ownSize(RsvgHandle* handle, double maxWidth,
                                                 double maxHeight) {
  double width = 0;
  double height = 0;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
    // The negated test also refuses NaN, along with zero, negative and oversized sides.
    if (!(width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide)) return std::nullopt;
    return std::pair{width * kPx, height * kPx};
  }
  // Width or height relative (or missing): the viewBox gives the shape, the box the size.
  gboolean hasViewBox = false;
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox,
                                       &viewBox);
  if (!hasViewBox || !(viewBox.width > 0 && viewBox.height > 0)) return std::nullopt;
  // A logo with only a viewBox fills the box at its aspect ratio: a 200 × 50 viewBox in a 65 × 24
  // box gives min(0.325, 0.48), so 65 × 16.25 mm.
  const auto fill = std::min(maxWidth / viewBox.width, maxHeight / viewBox.height);
  return std::pair{viewBox.width * fill, viewBox.height * fill};
}

std::optional<std::string> rasterise(RsvgHandle* handle, int width, int height) {
  // ARGB32 keeps the logo's transparent areas.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  Context cr(cairo_create(surface.get()));
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  GError* error = nullptr;
  const bool drawn = rsvg_handle_render_document(handle, cr.get(), &viewport, &error);
  if (error) g_error_free(error);
  if (!drawn || cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  std::string png;
  if (cairo_surface_write_to_png_stream(surface.get(), appendToString, &png) !=
      CAIRO_STATUS_SUCCESS) {
    return std::nullopt;
  }
  return png;
}

}  // namespace

std::optional<PlacedLogo> placeSvgLogo(std::string_view svg, double maxWidth, double maxHeight) {
  const auto handle = parse(svg);
  if (!handle) return std::nullopt;
  const auto size = ownSize(handle.get(), maxWidth, maxHeight);
  if (!size) return std::nullopt;
  // The scale is at most 1, and on the viewBox path it is exactly 1.
  const auto scale = std::min({1.0, maxWidth / size->first, maxHeight / size->second});
  PlacedLogo placed{{}, size->first * scale, size->second * scale};
  // Each side is at least one pixel; at 300 dpi a 65 mm width gives 65 × 11.81 ≈ 768 px.
  const auto png =
      rasterise(handle.get(), std::max(1, static_cast<int>(std::lround(placed.width * kDotsPerMm))),
                std::max(1, static_cast<int>(std::lround(placed.height * kDotsPerMm))));
  if (!png) return std::nullopt;
  placed.dataUrl = "data:image/png;base64," + toBase64(*png);
  return placed;
}

}  // namespace tikra::invoice_document
