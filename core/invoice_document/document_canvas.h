// The drawing surface the layout code writes a document on, in millimetres: pages that can be
// added and revisited (the footer and late values are written after all pages exist), lines of
// text, wrapped text, rules and pictures. It records a display list (display_list.h).
#pragma once

#include <string>
#include <string_view>

#include "core/invoice_document/display_list.h"
#include "core/invoice_document/text_layout.h"

namespace tikra::invoice_document {

enum class Align { Left, Right };

class DocumentCanvas {
 public:
  DocumentCanvas();

  void addPage();
  void setPage(std::size_t index);  // 0-based
  std::size_t pageCount() const { return list_.pages.size(); }
  std::size_t currentPage() const { return page_; }

  // One line of text whose box starts at `top`; right-aligned text ends at `x`.
  void text(std::string_view text, const TextStyle& style, double x, double top,
            Align align = Align::Left);
  // Drawn text as it is, without conversion (from wrapText or truncateText).
  void drawn(std::string drawn, const TextStyle& style, double x, double top, Align align);
  // Wrapped within `width`; answers the height taken. With `draw` false it only measures.
  double wrapped(std::string_view text, const TextStyle& style, double x, double top, double width,
                 Align align = Align::Left, bool draw = true);
  // A horizontal rule in the 1 px band starting at `top`; answers the band (1 px).
  double rule(double x1, double x2, double top, double widthPt, Rgb colour);
  void picture(std::string dataUrl, double x, double top, double width, double height);

  DisplayList finish() &&;

 private:
  DisplayList list_;
  std::size_t page_ = 0;
};

}  // namespace tikra::invoice_document
