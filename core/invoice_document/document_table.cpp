/*
 * Lays out and draws one table. columnWidths fixes each column's width from its measured text and
 * percentage. TableWriter then walks caption, header, body rows and foot rows down the page,
 * keeping the current y in y_. Before the body it measures the foot in a dry run, so the last body
 * row only stays on its page when the foot fits below it. A row that would pass rowLimit() calls
 * the NewPage callback, which answers the new top; the header is then drawn again and the table is
 * marked as continued.
 */
#include "core/invoice_document/document_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tikra::invoice_document {
namespace {

const double kPadding = pt(6);
const double kRowPadding = pt(4);
const double kFootPadding = pt(5);
// Tolerance below which a remaining excess counts as zero, so rounding leftovers trigger no
// further shrinking.
constexpr double kSettled = 0.001;

double sum(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0);
}

// Takes up to `excess` from the columns chosen, in proportion to their slack above the minimum.
double takeFromSlack(std::vector<double>& widths, const std::vector<double>& minimum,
                     const std::vector<bool>& chosen, double excess) {
  double slack = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (chosen[i]) slack += widths[i] - minimum[i];
  }
  // When the chosen columns are all at their minimum, or the excess is negligible, the excess
  // passes on unchanged.
  if (slack <= 0 || excess <= kSettled) return excess;
  const auto taken = std::min(excess, slack);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // Each column gives up its share of the slack: slacks 30 and 10 with excess 20 lose 15 and 5,
    // so no column falls below its minimum.
    if (chosen[i]) widths[i] -= taken * (widths[i] - minimum[i]) / slack;
  }
  // What could not be taken, zero or more, is left for the next group of columns.
  return excess - taken;
}

// The lines of one laid-out cell, top to bottom.
struct Cell {
  std::vector<std::string> lines;
};

Cell layCell(const std::string& text, const TextStyle& style, const TableColumn& column,
             double width) {
  // The text area excludes the horizontal padding on both sides.
  const auto inner = width - 2 * kPadding;
  // A no-wrap cell stays on one line only when it fits the inner width, within 0.01; otherwise it
  // falls through to wrapText like any other cell.
  if (column.noWrap) {
    auto drawn = drawnText(text, style);
    if (drawnWidth(drawn, style) <= inner + 0.01) return {{std::move(drawn)}};
  }
  return {wrapText(text, style, inner)};
}

// Draws one TableSpec onto the canvas; y_ is the running top of the next thing drawn.
class TableWriter {
 public:
  TableWriter(DocumentCanvas& canvas, const TableSpec& table, const NewPage& newPage)
      : canvas_(canvas),
        table_(table),
        newPage_(newPage),
        widths_(columnWidths(table)),
        body_(cellStyle(table.fontSize, false)),
        footStyle_(cellStyle(table.fontSize, true)) {
    // lefts_ has one entry more than the columns: lefts_[c] and lefts_[c + 1] are the left and
    // right edges of column c.
    lefts_.push_back(kLeft);
    for (const auto width : widths_) lefts_.push_back(lefts_.back() + width);
  }

  // Answers the bottom reached and whether any page break happened on the way.
  TableEnd draw(double top) {
    y_ = top;
    if (!table_.caption.empty()) {
      y_ += 2;
      y_ += canvas_.wrapped(table_.caption, styles::kCaption, kLeft, y_, kContentWidth);
      y_ += 2.5;
    }
    header();
    // Measured before the body so the last row can reserve the foot's height and move to a new
    // page rather than leave the foot without room.
    const auto foot = footHeight();
    for (std::size_t r = 0; r < table_.rows.size(); ++r) {
      const auto last = r + 1 == table_.rows.size();
      // Rows other than the last only need a kPx margin below them.
      row(table_.rows[r], r == 0, last ? foot : kPx);
      // The last body row gets a heavy ink rule that separates it from the foot; the others get a
      // faint one.
      y_ += canvas_.rule(kLeft, kRight, y_, last ? 1 : 0.5,
                         last ? colours::kInk : colours::kFaintRule);
    }
    footRows(true);
    return {y_, continued_};
  }

 private:
  double lineHeightOf() const { return lineHeight(body_); }

  // Missing header texts become empty cells. most starts at 1, so an empty header still takes one
  // line of height.
  void header() {
    std::vector<Cell> cells;
    std::size_t most = 1;
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      const auto text = c < table_.header.size() ? table_.header[c] : std::string();
      cells.push_back(layCell(text, styles::kTableHead, table_.columns[c], widths_[c]));
      most = std::max(most, cells.back().lines.size());
    }
    drawLines(cells, styles::kTableHead, 0, most, kRowPadding);
    y_ += 2 * kRowPadding + lineHeight(styles::kTableHead) * static_cast<double>(most);
    y_ += canvas_.rule(kLeft, kRight, y_, 1, colours::kInk);
  }

  // continued_ is what draw() reports; the header is repeated at the new top.
  void breakPage() {
    y_ = newPage_();
    continued_ = true;
    header();
  }

  // Draws lines [from, to) of every cell in a row box starting at y_.
  void drawLines(const std::vector<Cell>& cells, const TextStyle& style, std::size_t from,
                 std::size_t to, double padding) {
    const auto height = lineHeight(style);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const auto right = table_.columns[c].right;
      // Right-aligned columns anchor at their right edge minus padding, the others at their left
      // edge plus padding.
      const auto x = right ? lefts_[c + 1] - kPadding : lefts_[c] + kPadding;
      auto lineTop = y_ + padding;
      // Cells with fewer lines than `to` stop early, so short cells stay top-aligned.
      for (auto i = from; i < std::min(to, cells[c].lines.size()); ++i) {
        canvas_.drawn(cells[c].lines[i], style, x, lineTop, right ? Align::Right : Align::Left);
        lineTop += height;
      }
    }
  }

  // `after` is the room that must remain below the row.
  void row(const std::vector<std::string>& texts, bool first, double after) {
    std::vector<Cell> cells;
    std::size_t most = 1;
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      const auto text = c < texts.size() ? texts[c] : std::string();
      cells.push_back(layCell(text, body_, table_.columns[c], widths_[c]));
      most = std::max(most, cells.back().lines.size());
    }
    const auto height = [&](std::size_t lines) {
      return 2 * kRowPadding + lineHeightOf() * static_cast<double>(lines);
    };
    // A row that does not fit moves to a new page whole, except the first row, which stays under
    // the header just drawn.
    if (!first && y_ + height(most) + after > rowLimit()) breakPage();
    // A row taller than the room left is cut into parts of as many lines as fit (one at least).
    std::size_t from = 0;
    while (y_ + height(most - from) + after > rowLimit()) {
      // Counts the whole lines that fit after the padding and a kPx margin: 50 left at a line
      // height of 12 gives floor(4.17) = 4.
      const auto room = (rowLimit() - y_ - kPx - 2 * kRowPadding) / lineHeightOf();
      const auto fits = static_cast<std::size_t>(std::max(1.0, std::floor(room)));
      // Stops once the remaining lines fit. Because fits is at least one, a single remaining line
      // is drawn below even when no room is left.
      if (fits >= most - from) break;
      drawLines(cells, body_, from, from + fits, kRowPadding);
      y_ += height(fits);
      y_ += canvas_.rule(kLeft, kRight, y_, 0.5, colours::kFaintRule);
      from += fits;
      // Each part ends with a faint rule, followed by a new page with the repeated header.
      breakPage();
    }
    drawLines(cells, body_, from, most, kRowPadding);
    y_ += height(most - from);
  }

  // Cells of a foot row with their left edge, right edge and alignment.
  struct Placed {
    const FootCell* cell;
    double left;
    double right;
    bool alignRight;
  };

  // Foot cells take columns from the left, each `span` columns (at least one), clipped at the last
  // column. Cells past the last column are dropped. A span-4 cell in five columns covers lefts_[0]
  // to lefts_[4], and the next cell takes column 4. Spanning cells are right-aligned; single cells
  // follow their column.
  std::vector<Placed> placed(const std::vector<FootCell>& cells) const {
    std::vector<Placed> result;
    std::size_t column = 0;
    for (const auto& cell : cells) {
      if (column >= widths_.size()) break;
      const auto span = static_cast<std::size_t>(std::max(1, cell.span));
      const auto end = std::min(widths_.size(), column + span);
      result.push_back(
          {&cell, lefts_[column], lefts_[end], span > 1 || table_.columns[column].right});
      column = end;
    }
    return result;
  }

  // Dry run of footRows that restores y_ and answers the height the foot would take.
  double footHeight() {
    const auto saved = y_;
    footRows(false);
    const auto height = y_ - saved;
    y_ = saved;
    return height;
  }

  // With `draw` false nothing is drawn, but y_ advances exactly as when drawing, so measurement
  // and drawing agree. Each row is as tall as its tallest wrapped cell, at least one foot line,
  // plus padding; empty cells are skipped.
  void footRows(bool draw) {
    for (std::size_t r = 0; r < table_.foot.size(); ++r) {
      if (r > 0) {
        if (draw) canvas_.rule(kLeft, kRight, y_, 1, colours::kInk);
        // Rows after the first are separated by an ink rule and kPx of space.
        y_ += kPx;
      }
      double tallest = lineHeight(footStyle_);
      for (const auto& cell : placed(table_.foot[r])) {
        if (cell.cell->text.empty()) continue;
        const auto width = cell.right - cell.left - 2 * kPadding;
        const auto x = cell.alignRight ? cell.right - kPadding : cell.left + kPadding;
        tallest = std::max(tallest,
                           canvas_.wrapped(cell.cell->text, footStyle_, x, y_ + kFootPadding, width,
                                           cell.alignRight ? Align::Right : Align::Left, draw));
      }
      y_ += 2 * kFootPadding + tallest;
    }
  }

  // Held by reference: the canvas, spec and callback must outlive the writer, as they do within
  // drawTable.
  DocumentCanvas& canvas_;
  const TableSpec& table_;
  const NewPage& newPage_;
  std::vector<double> widths_;
  std::vector<double> lefts_;
  TextStyle body_;
  TextStyle footStyle_;
  double y_ = 0;
  bool continued_ = false;
};

}  // namespace

double rowLimit() {
  // Leaves room under the body for one footer line, 4 pt, a kPx rule and 2 more units above the
  // content limit.
  return kContentLimit - lineHeight(styles::kFoot) - pt(4) - kPx - 2;
}

std::vector<double> columnWidths(const TableSpec& table) {
  const auto count = table.columns.size();
  const auto body = cellStyle(table.fontSize, false);
  std::vector<double> natural(count, 0);
  std::vector<double> minimum(count, 0);
  std::vector<bool> free(count), fixed(count);
  for (std::size_t c = 0; c < count; ++c) {
    const auto& column = table.columns[c];
    // natural is the widest cell text on one line; minimum is the widest unbreakable piece, which
    // no-wrap columns skip because their minimum becomes their natural width.
    auto measure = [&](const std::string& text, const TextStyle& style) {
      natural[c] = std::max(natural[c], textWidth(text, style));
      if (!column.noWrap) minimum[c] = std::max(minimum[c], widestPiece(text, style));
    };
    if (c < table.header.size()) measure(table.header[c], styles::kTableHead);
    for (const auto& row : table.rows) {
      if (c < row.size()) measure(row[c], body);
    }
    natural[c] += 2 * kPadding;
    minimum[c] = column.noWrap ? natural[c] : minimum[c] + 2 * kPadding;
    // free columns have no percentage; fixed is the complement, used as the second shrinking pass.
    free[c] = column.percent <= 0;
    fixed[c] = !free[c];
  }
  std::vector<double> widths(count);
  for (std::size_t c = 0; c < count; ++c) {
    widths[c] =
        free[c] ? natural[c] : std::max(minimum[c], table.columns[c].percent / 100 * kContentWidth);
  }
  const auto wanted = sum(widths);
  if (wanted <= kContentWidth) {
    const auto rest = kContentWidth - wanted;
    // Leftover space goes to free columns by natural width: rest 30 over naturals 20 and 40 adds
    // 10 and 20. With no free column, every column grows by its share of the wanted total.
    const bool anyFree = std::find(free.begin(), free.end(), true) != free.end();
    double basis = 0;
    for (std::size_t c = 0; c < count; ++c) {
      if (!anyFree || free[c]) basis += anyFree ? natural[c] : widths[c];
    }
    // basis is zero only with no columns, and the widths are then left as they are.
    if (basis > 0) {
      const auto base = widths;
      for (std::size_t c = 0; c < count; ++c) {
        if (anyFree && !free[c]) continue;
        widths[c] += rest * (anyFree ? natural[c] : base[c]) / basis;
      }
    }
    return widths;
  }
  // Free columns shrink first; whatever they cannot give up comes from the percentage columns.
  auto excess = takeFromSlack(widths, minimum, free, wanted - kContentWidth);
  excess = takeFromSlack(widths, minimum, fixed, excess);
  if (excess > kSettled) {
    // Even the minimums are too wide: every column gets its share, and its cells are broken.
    const auto total = sum(widths);
    // Widths summing to 200 against 170 are each scaled by 0.85.
    for (auto& width : widths) width *= kContentWidth / total;
  }
  return widths;
}

TableEnd drawTable(DocumentCanvas& canvas, const TableSpec& table, double top,
                   const NewPage& newPage) {
  // The writer lives only for this call, so its references stay valid.
  return TableWriter(canvas, table, newPage).draw(top);
}

}  // namespace tikra::invoice_document
