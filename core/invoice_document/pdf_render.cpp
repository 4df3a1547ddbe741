/*
 * Paints a DisplayList onto a cairo PDF surface that writes into a string. Each page's items are
 * visited with Painter, then the page is emitted. Painter draws text runs as glyph indices of the
 * invoice fonts with one cluster per code point, rules as stroked lines, and pictures by reading
 * their data URL again. Errors are checked only after all pages: first the context, then the
 * surface once it is finished.
 */
#include "core/invoice_document/pdf_render.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/invoice_document/cairo_handles.h"
#include "core/invoice_document/invoice_fonts.h"
#include "core/invoice_document/logo_image.h"

namespace tikra::invoice_document {
namespace {

// Function-local statics, so each face is created once, on first use, and never destroyed.
cairo_font_face_t* fontFace(bool bold) {
  // Made once and kept: cairo holds the FreeType face for the life of the process.
  static cairo_font_face_t* const regular =
      cairo_ft_font_face_create_for_ft_face(invoiceFont(false).face(), 0);
  static cairo_font_face_t* const boldFace =
      cairo_ft_font_face_create_for_ft_face(invoiceFont(true).face(), 0);
  return bold ? boldFace : regular;
}

void setColour(cairo_t* cr, const Rgb& colour) {
  cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
}

struct Painter {
  cairo_t* cr;

  // Glyph positions come from the font's own advances plus the run's spacing, not from cairo's
  // text layout.
  void operator()(const TextRun& run) const {
    const auto& font = invoiceFont(run.bold);
    cairo_set_font_face(cr, fontFace(run.bold));
    cairo_set_font_size(cr, run.size);
    setColour(cr, run.colour);
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(run.text.data());
    const auto length = static_cast<std::int32_t>(run.text.size());
    double x = run.x;
    for (std::int32_t i = 0; i < length;) {
      const auto start = i;
      UChar32 code = 0;
      // U8_NEXT moves i past one code point and gives a negative code for malformed bytes, which
      // is drawn as U+FFFD.
      U8_NEXT(bytes, i, length, code);
      const auto glyph = font.glyph(code < 0 ? 0xFFFD : static_cast<char32_t>(code));
      glyphs.push_back({glyph.index, x, run.y});
      // Each cluster maps the code point's bytes to one glyph, which lets the PDF tie the glyphs
      // back to the text.
      clusters.push_back({i - start, 1});
      // The advance is in em, so it is multiplied by the font size and then the letter spacing is
      // added.
      x += glyph.advance * run.size + run.spacing;
    }
    cairo_show_text_glyphs(cr, run.text.data(), length, glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(),
                           static_cast<int>(clusters.size()), cairo_text_cluster_flags_t(0));
  }

  void operator()(const Rule& rule) const {
    setColour(cr, rule.colour);
    cairo_set_line_width(cr, rule.width);
    cairo_move_to(cr, rule.x1, rule.y);
    cairo_line_to(cr, rule.x2, rule.y);
    cairo_stroke(cr);
  }

  void operator()(const Picture& picture) const {
    const auto logo = readLogo(picture.dataUrl);
    if (!logo) return;
    Surface image;
    if (logo->jpeg) {
      // For JPEG, a blank surface of the image's size carries the JPEG bytes as mime data, which
      // the PDF surface embeds instead of pixels; the heap copy belongs to cairo and is deleted by
      // the callback when the data is released.
      image.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, logo->width, logo->height));
      auto* data = new std::string(logo->bytes);
      cairo_surface_set_mime_data(
          image.get(), CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(data->data()),
          data->size(), [](void* held) { delete static_cast<std::string*>(held); }, data);
    } else {
      image = pngSurface(logo->bytes);
    }
    // A picture whose surface failed is left out without an error.
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_save(cr);
    cairo_translate(cr, picture.x, picture.y);
    // The unit square of one image pixel is scaled so that the whole image covers the placed width
    // and height.
    cairo_scale(cr, picture.width / logo->width, picture.height / logo->height);
    cairo_set_source_surface(cr, image.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
};

}  // namespace

std::string renderPdf(const DisplayList& list) {
  std::string bytes;
  {
    // The surface lives inside this block so that it is destroyed before the bytes are returned.
    Surface surface(
        cairo_pdf_surface_create_for_stream(appendToString, &bytes, list.width, list.height));
    Context cr(cairo_create(surface.get()));
    for (const auto& page : list.pages) {
      for (const auto& item : page.items) std::visit(Painter{cr.get()}, item);
      cairo_show_page(cr.get());
    }
    // cairo keeps the first error on the context, so one check after all pages catches a failure
    // on any page.
    const auto status = cairo_status(cr.get());
    if (status != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error(std::string("PDF: ") + cairo_status_to_string(status));
    }
    // The context is released before the surface is finished, so it no longer holds the surface
    // when the last output is written.
    cr.reset();
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error("PDF: the document could not be finished");
    }
  }
  return bytes;
}

}  // namespace tikra::invoice_document
