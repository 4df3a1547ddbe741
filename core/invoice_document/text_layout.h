// Measuring, wrapping and shortening text in a text style, in millimetres.
// A line whose box starts at y has its baseline at y + size × ((factor − 1.362) / 2 + 1.069) and
// takes size × factor. Wrapping breaks at white space and after a hyphen or en dash followed by
// another character (glued without a space), filling lines greedily with 0.01 mm of tolerance.
// A piece wider than the whole line is cut between characters (at least one per line), so a
// 300-character word never runs off the page and every line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/invoice_document/text_styles.h"

namespace tikra::invoice_document {

double sizeMm(const TextStyle& style);
double lineHeight(const TextStyle& style);
double baselineOffset(const TextStyle& style);
double letterSpacing(const TextStyle& style);

// The text as drawn: displayable characters, upper case for upper-case styles.
std::string drawnText(std::string_view text, const TextStyle& style);

// Width of drawn text (see drawnText) in mm, letter spacing included.
double drawnWidth(std::string_view drawn, const TextStyle& style);
double textWidth(std::string_view text, const TextStyle& style);

// The lines of drawn text; an empty text gives one empty line.
std::vector<std::string> wrapText(std::string_view text, const TextStyle& style, double width);

// The widest piece that wrapping cannot break at a space or dash (without the cut of wide pieces).
double widestPiece(std::string_view text, const TextStyle& style);

// The text if it fits, else shortened from its end until it plus "…" fits.
std::string truncateText(std::string_view text, const TextStyle& style, double width);

}  // namespace tikra::invoice_document
