/*
 * Serialises a display list into the JSON shape declared in the header. Each page becomes an array
 * of its items in the order they were added. A visitor turns each item into an object tagged by
 * its "kind", and colours become three-number arrays.
 */
#include "core/invoice_document/display_list.h"

namespace tikra::invoice_document {
namespace {

using ListJson = nlohmann::json;

// Colours are written as [r, g, b] in the same order for every item kind.
ListJson colourJson(const Rgb& colour) {
  return ListJson::array({colour.r, colour.g, colour.b});
}

// Visitor for std::visit with one overload per Item alternative. An alternative added to Item
// without an overload here stops the build.
struct ItemJson {
  ListJson operator()(const TextRun& run) const {
    return {{"kind", "text"},         {"x", run.x},       {"y", run.y},
            {"size", run.size},       {"bold", run.bold}, {"colour", colourJson(run.colour)},
            {"spacing", run.spacing}, {"text", run.text}};
  }
  ListJson operator()(const Rule& rule) const {
    return {{"kind", "rule"}, {"x1", rule.x1},       {"x2", rule.x2},
            {"y", rule.y},    {"width", rule.width}, {"colour", colourJson(rule.colour)}};
  }
  ListJson operator()(const Picture& picture) const {
    return {{"kind", "picture"},      {"x", picture.x},           {"y", picture.y},
            {"width", picture.width}, {"height", picture.height}, {"dataUrl", picture.dataUrl}};
  }
};

}  // namespace

ListJson displayListJson(const DisplayList& list) {
  ListJson pages = ListJson::array();
  for (const auto& page : list.pages) {
    ListJson items = ListJson::array();
    for (const auto& item : page.items) items.push_back(std::visit(ItemJson{}, item));
    pages.push_back(std::move(items));
  }
  return {{"width", list.width}, {"height", list.height}, {"pages", std::move(pages)}};
}

}  // namespace tikra::invoice_document
