/*
 * Records layout calls into a DisplayList, converting millimetre coordinates to points with toPt.
 * Every item lands on the page indexed by page_: addPage moves it to the new last page, and
 * setPage moves it to any existing page. The constructor creates the first page, so drawing works
 * before any addPage. finish is rvalue-qualified because it moves the list out, and the canvas is
 * used up by it.
 */
#include "core/invoice_document/document_canvas.h"

namespace tikra::invoice_document {
namespace {

// Dividing by kPt, the millimetres per point, gives points.
constexpr double toPt(double mm) {
  return mm / kPt;
}

}  // namespace

DocumentCanvas::DocumentCanvas() {
  list_.width = toPt(kPageWidth);
  list_.height = toPt(kPageHeight);
  list_.pages.emplace_back();
}

void DocumentCanvas::addPage() {
  list_.pages.emplace_back();
  page_ = list_.pages.size() - 1;
}

// No bounds check; index must be below pageCount(), since later draws index pages with operator[].
void DocumentCanvas::setPage(std::size_t index) {
  page_ = index;
}

void DocumentCanvas::text(std::string_view text, const TextStyle& style, double x, double top,
                          Align align) {
  drawn(drawnText(text, style), style, x, top, align);
}

void DocumentCanvas::drawn(std::string drawn, const TextStyle& style, double x, double top,
                           Align align) {
  // Empty text adds no run at all.
  if (drawn.empty()) return;
  // For right alignment the left edge is x minus the measured width, e.g. x 190 and width 30 start
  // the run at 160 (mm).
  const auto left = align == Align::Right ? x - drawnWidth(drawn, style) : x;
  // The stored y is the baseline, the box top plus baselineOffset. Size stays as the style gives
  // it, while the spacing is converted.
  TextRun run{toPt(left),   toPt(top + baselineOffset(style)), style.size,      style.bold,
              style.colour, toPt(letterSpacing(style)),        std::move(drawn)};
  list_.pages[page_].items.emplace_back(std::in_place_type<TextRun>, std::move(run));
}

double DocumentCanvas::wrapped(std::string_view text, const TextStyle& style, double x, double top,
                               double width, Align align, bool draw) {
  // Lines are computed even when not drawing, so measuring answers the same height drawing would
  // take, e.g. 3 lines of height 5 give 15.
  const auto lines = wrapText(text, style, width);
  const auto height = lineHeight(style);
  if (draw) {
    auto y = top;
    for (auto line : lines) {
      drawn(std::move(line), style, x, y, align);
      y += height;
    }
  }
  return height * static_cast<double>(lines.size());
}

double DocumentCanvas::rule(double x1, double x2, double top, double widthPt, Rgb colour) {
  // y is the centre of the 1 px band. widthPt is already in points and is not converted.
  list_.pages[page_].items.emplace_back(
      std::in_place_type<Rule>, Rule{toPt(x1), toPt(x2), toPt(top + kPx / 2), widthPt, colour});
  return kPx;
}

void DocumentCanvas::picture(std::string dataUrl, double x, double top, double width,
                             double height) {
  Picture picture{toPt(x), toPt(top), toPt(width), toPt(height), std::move(dataUrl)};
  list_.pages[page_].items.emplace_back(std::in_place_type<Picture>, std::move(picture));
}

DisplayList DocumentCanvas::finish() && {
  return std::move(list_);
}

}  // namespace tikra::invoice_document
