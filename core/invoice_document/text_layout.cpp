/*
 * Measures, wraps and shortens text in a text style, using the invoice font's advances. Text is
 * first turned into its drawn form (displayable characters, upper case for upper-case styles),
 * then split into pieces at white space and after dashes. wrapText fills lines greedily from those
 * pieces, widestPiece reports the widest piece that cannot be broken, and truncateText cuts code
 * point by code point and adds an ellipsis. Every width goes through drawnWidth, so letter spacing
 * is counted per code point everywhere.
 */
#include "core/invoice_document/text_layout.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "core/invoice_document/invoice_fonts.h"

namespace tikra::invoice_document {
namespace {

constexpr double kTolerance = 0.01;
constexpr std::string_view kEllipsis = "…";

struct Piece {
  std::string text;
  bool glued = false;  // joins the previous piece without a space
};

// Only ASCII white space separates words, so other spaces stay inside a piece.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Byte length of the code point starting at `at`.
std::size_t codePointLength(std::string_view text, std::size_t at) {
  std::int32_t next = static_cast<std::int32_t>(at);
  UChar32 code = 0;
  U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), next,
          static_cast<std::int32_t>(text.size()), code);
  return static_cast<std::size_t>(next) - at;
}

std::size_t codePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += codePointLength(text, at)) ++count;
  return count;
}

bool isDash(std::string_view text, std::size_t at) {
  // The en dash is three bytes in UTF-8, hence the length of 3.
  return text.substr(at, 1) == "-" || text.substr(at, 3) == "–";
}

// A word cut after every hyphen or en dash that another character other than a dash follows.
void splitWord(std::string_view word, std::vector<Piece>& pieces) {
  std::size_t start = 0;
  bool first = true;
  for (std::size_t at = 0; at < word.size();) {
    const auto length = codePointLength(word, at);
    const auto next = at + length;
    // "a--b" is cut only after the second dash, giving "a--" and a glued "b"; a dash at the end of
    // a word is never a cut.
    if (isDash(word, at) && next < word.size() && !isDash(word, next)) {
      pieces.push_back({std::string(word.substr(start, next - start)), !first});
      first = false;
      start = next;
    }
    at = next;
  }
  // The rest of the word, or the whole word when there was no cut; only the first piece is not
  // glued.
  pieces.push_back({std::string(word.substr(start)), !first});
}

std::vector<Piece> piecesOf(std::string_view text) {
  std::vector<Piece> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isSpace(text[at])) ++at;
    const auto start = at;
    while (at < text.size() && !isSpace(text[at])) ++at;
    if (at > start) splitWord(text.substr(start, at - start), pieces);
  }
  return pieces;
}

// The longest run of code points from `from` whose width fits, at least one code point.
std::size_t fittingPrefix(std::string_view text, std::size_t from, const TextStyle& style,
                          double width) {
  double used = 0;
  auto at = from;
  while (at < text.size()) {
    const auto length = codePointLength(text, at);
    const auto next = used + drawnWidth(text.substr(at, length), style);
    // The first code point is taken even when it is too wide, so the wrapping loop always
    // advances.
    if (next > width + kTolerance && at > from) break;
    used = next;
    at += length;
  }
  return at - from;
}

}  // namespace

double sizeMm(const TextStyle& style) {
  return pt(style.size);
}

double lineHeight(const TextStyle& style) {
  return sizeMm(style) * style.lineFactor;
}

double baselineOffset(const TextStyle& style) {
  return sizeMm(style) * ((style.lineFactor - 1.362) / 2 + 1.069);
}

double letterSpacing(const TextStyle& style) {
  // At 9 pt the size is 3.175 mm, so spacing adds about 0.095 mm per character.
  return style.spaced ? 0.03 * sizeMm(style) : 0;
}

std::string drawnText(std::string_view text, const TextStyle& style) {
  auto shown = displayable(text);
  if (!style.upper) return shown;
  std::string upper;
  // Upper-casing in the root locale can change the length, for example ß becomes SS, so the result
  // is passed through displayable again.
  icu::UnicodeString::fromUTF8(shown).toUpper(icu::Locale::getRoot()).toUTF8String(upper);
  return displayable(upper);
}

double drawnWidth(std::string_view drawn, const TextStyle& style) {
  const auto spacing = letterSpacing(style);
  // Spacing is added after every code point, the last one included.
  const auto extra = spacing > 0 ? spacing * static_cast<double>(codePointCount(drawn)) : 0;
  return advanceEm(drawn, style.bold) * sizeMm(style) + extra;
}

double textWidth(std::string_view text, const TextStyle& style) {
  return drawnWidth(drawnText(text, style), style);
}

std::vector<std::string> wrapText(std::string_view text, const TextStyle& style, double width) {
  std::vector<std::string> lines;
  std::string line;
  double lineWidth = 0;
  // The space is measured in the style too, so its letter spacing is counted.
  const auto spaceWidth = drawnWidth(" ", style);
  auto startLine = [&](std::string piece) {
    if (!line.empty()) lines.push_back(std::move(line));
    line = std::move(piece);
    lineWidth = drawnWidth(line, style);
  };
  for (auto& piece : piecesOf(drawnText(text, style))) {
    const auto pieceWidth = drawnWidth(piece.text, style);
    const auto joined = lineWidth + (piece.glued ? 0 : spaceWidth) + pieceWidth;
    // A piece joins the current line when it fits with its space, or without one when glued.
    if (!line.empty() && joined <= width + kTolerance) {
      if (!piece.glued) line += ' ';
      line += piece.text;
      lineWidth = joined;
      continue;
    }
    // A piece that fits a line on its own starts a new line.
    if (pieceWidth <= width + kTolerance) {
      startLine(std::move(piece.text));
      continue;
    }
    const std::string_view wide = piece.text;
    // A piece wider than the line is cut into fitting runs; the last run stays as the open line,
    // so later pieces can still join it.
    for (std::size_t at = 0; at < wide.size();) {
      const auto length = fittingPrefix(wide, at, style, width);
      startLine(std::string(wide.substr(at, length)));
      at += length;
    }
  }
  // The last line is always added, so empty text gives one empty line.
  lines.push_back(std::move(line));
  return lines;
}

double widestPiece(std::string_view text, const TextStyle& style) {
  double widest = 0;
  for (const auto& piece : piecesOf(drawnText(text, style))) {
    widest = std::max(widest, drawnWidth(piece.text, style));
  }
  return widest;
}

std::string truncateText(std::string_view text, const TextStyle& style, double width) {
  auto drawn = drawnText(text, style);
  // Unlike wrapping, no tolerance is allowed here.
  if (drawnWidth(drawn, style) <= width) return drawn;
  // When even the ellipsis does not fit, room is negative, nothing is kept and only "…" comes
  // back.
  const auto room = width - drawnWidth(kEllipsis, style);
  double used = 0;
  std::size_t end = 0;
  while (end < drawn.size()) {
    const auto length = codePointLength(drawn, end);
    used += drawnWidth(std::string_view(drawn).substr(end, length), style);
    if (used > room) break;
    end += length;
  }
  drawn.resize(end);
  while (!drawn.empty() && isSpace(drawn.back())) drawn.pop_back();
  return drawn + std::string(kEllipsis);
}

}  // namespace tikra::invoice_document
