// Compact JSON text (as JSON.stringify writes it) laid out as JSON.stringify(value, null, 2)
// would: one member or element per line, two spaces per level, ": " after a name, and empty
// objects and arrays kept as {} and []. Objects and arrays nested deeper than `maxDepth` levels
// stay compact, each on the line of its name. Works on the text alone, so a document of tens of
// megabytes is laid out in one pass without being parsed.
#pragma once

#include <limits>
#include <string>
#include <string_view>

namespace tikra {

std::string indentJson(std::string_view compact, int maxDepth = std::numeric_limits<int>::max());

// Whether no object or array in `text` nests deeper than `limit` levels (strings are skipped;
// the text need not be valid JSON). Checked before parsing outside input, whose depth would
// otherwise decide how deep later recursive work on the parsed value goes.
bool jsonDepthWithin(std::string_view text, int limit);

}  // namespace tikra
