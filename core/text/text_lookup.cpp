/*
 * Finds dotted keys in nested JSON tables and fills `{name}` placeholders. findText rests on
 * findNode, which walks the key one dot-separated step at a time. fillPlaceholders scans each '{',
 * lets placeholderEnd decide whether a placeholder starts there, and copies all other text
 * unchanged.
 */
#include "core/text/text_lookup.h"

#include <cctype>

#include "core/util/js.h"

namespace tikra::text {

namespace {

bool isWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string printed(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  // Objects print as "[object Object]", as JavaScript's String() prints them; numbers, booleans
  // and arrays go through js::toString.
  if (value.is_object()) return "[object Object]";
  return js::toString(js::Json(value));
}

std::string valueOf(const nlohmann::json& params, std::string_view name) {
  if (!params.is_object()) return {};
  const auto found = params.find(name);
  if (found == params.end() || found->is_null()) return {};
  return printed(*found);
}

// Where the placeholder starting at `open` ends (the closing brace), or npos.
std::size_t placeholderEnd(std::string_view text, std::size_t open) {
  // A '{' right after another belongs to a double brace, so in "{{name}}" neither brace opens a
  // placeholder and the text stays as written.
  if (open > 0 && text[open - 1] == '{') return std::string_view::npos;
  std::size_t close = open + 1;
  while (close < text.size() && isWordChar(text[close])) ++close;
  // There is no placeholder when the word is empty, the text ends early, or a character outside
  // [A-Za-z0-9_] comes before the '}', as in "{}" or "{a b}".
  if (close == open + 1 || close >= text.size() || text[close] != '}')
    return std::string_view::npos;
  if (close + 1 < text.size() && text[close + 1] == '}') return std::string_view::npos;
  return close;
}

}  // namespace

const TextTable* findNode(const TextTable& table, std::string_view key) {
  const TextTable* node = &table;
  std::size_t start = 0;
  while (true) {
    const auto dot = key.find('.', start);
    // With no further dot the length is npos, so the last step runs to the end of the key.
    const auto step = key.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (!node->is_object()) return nullptr;
    const auto found = node->find(step);
    if (found == node->end()) return nullptr;
    node = &*found;
    if (dot == std::string_view::npos) return node;
    start = dot + 1;
  }
}

const std::string* findText(const TextTable& table, std::string_view key) {
  const auto* node = findNode(table, key);
  return node && node->is_string() ? node->get_ptr<const std::string*>() : nullptr;
}

std::string fillPlaceholders(std::string_view text, const nlohmann::json& params) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
    const auto close = placeholderEnd(text, at);
    if (close == std::string_view::npos) continue;
    out.append(text.substr(copied, at - copied));
    out += valueOf(params, text.substr(at + 1, close - at - 1));
    copied = close + 1;
    // A brace that opens nothing stays in the pending text and is copied later. Searching resumes
    // after the closing brace; e.g. "Hi {name}!" with {"name":"Ann"} gives "Hi Ann!".
    at = close;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace tikra::text
