// Tables of invoice documents: column widths over the 170 mm content width, a header row in
// `tableHead`, body rows that move to a new page (with the header repeated) when they would pass
// the bottom limit, and foot rows. Cells have 6 pt of horizontal padding.
// Column widths: each column wants max(minimum, its percentage of 170 mm) or, without a
// percentage, its natural width; space left over goes to the columns without percentage in
// proportion to their natural width (or, when all have one, to all in proportion to their wanted
// width); an excess is taken from the columns' slack above their minimum, those without a
// percentage first. When even the minimums do not fit (a huge word or number), every column
// shrinks to its share of the width and its cells are broken between characters, so the table
// always fits the page. A row taller than a page is split across pages line by line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/invoice_document/document_canvas.h"

namespace tikra::invoice_document {

struct TableColumn {
  double percent = 0;  // 0: none
  bool noWrap = false;
  bool right = false;
};

struct FootCell {
  std::string text;
  int span = 1;
};

struct TableSpec {
  double fontSize = 10;
  std::string caption;  // empty: none
  std::vector<TableColumn> columns;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::vector<FootCell>> foot;
};

struct TableEnd {
  double bottom = 0;
  bool continued = false;  // went on to a further page
};

// Starts a new page and answers the top of its content.
using NewPage = std::function<double()>;

std::vector<double> columnWidths(const TableSpec& table);

TableEnd drawTable(DocumentCanvas& canvas, const TableSpec& table, double top,
                   const NewPage& newPage);

// The lowest y a body row may reach: above the footer with room to spare.
double rowLimit();

}  // namespace tikra::invoice_document
