// What a document page shows, as the layout decided it: text runs, rules and pictures with their
// positions in points (72 per inch) from the top left corner of an A4 page. The PDF and the
// on-screen preview both draw from this list, so they cannot show different things.
// A text run's `text` holds only characters the invoice fonts can draw (missing ones are already
// replaced by U+FFFD); `y` is its baseline; `spacing` is added after every character.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace tikra::invoice_document {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

struct TextRun {
  double x = 0;
  double y = 0;
  double size = 0;
  bool bold = false;
  Rgb colour;
  double spacing = 0;
  std::string text;
};

struct Rule {
  double x1 = 0;
  double x2 = 0;
  double y = 0;
  double width = 0;
  Rgb colour;
};

// A PNG or JPEG logo as its data URL, placed in the box (an SVG logo arrives here as a PNG).
struct Picture {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::string dataUrl;
};

using Item = std::variant<TextRun, Rule, Picture>;

struct Page {
  std::vector<Item> items;
};

struct DisplayList {
  double width = 0;
  double height = 0;
  std::vector<Page> pages;
};

// {width, height, pages: [[{kind: "text", x, y, size, bold, colour: [r, g, b], spacing, text} |
//   {kind: "rule", x1, x2, y, width, colour} | {kind: "picture", x, y, width, height, dataUrl}]]}
nlohmann::json displayListJson(const DisplayList& list);

}  // namespace tikra::invoice_document
