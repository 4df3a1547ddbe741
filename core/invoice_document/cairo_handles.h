// Owning handles for the C objects the document code draws with: cairo surfaces and contexts,
// and GObjects (librsvg handles, GIO streams). Each is freed by its library's own function.
// `appendToString` is the cairo write callback that collects a PDF or PNG into a std::string;
// `pngSurface` reads PNG bytes into an image surface (in an error state when they are no PNG).
#pragma once

#include <cairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace tikra::invoice_document {

template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* value) const { Free(value); }
};

using Surface = std::unique_ptr<cairo_surface_t, Freer<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Freer<cairo_t, cairo_destroy>>;

inline cairo_status_t appendToString(void* target, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(target)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

inline Surface pngSurface(std::string_view bytes) {
  return Surface(cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* out, unsigned int length) {
        auto& rest = *static_cast<std::string_view*>(closure);
        if (rest.size() < length) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(rest.data(), length, out);
        rest.remove_prefix(length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes));
}

}  // namespace tikra::invoice_document
