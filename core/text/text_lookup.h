// The text rules every lookup follows: finding a dotted key in a nested table, and filling in
// `{name}` placeholders. A placeholder is one pair of braces around a word ([A-Za-z0-9_]+) that
// is not part of a double-brace pair; its value is printed as JavaScript's String() would, and a
// null or absent value gives "".
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tikra::text {

using TextTable = nlohmann::json;

// The value under `key` (steps separated by dots): a text, a list, a group or a text's plural
// forms; null when a step is missing.
const TextTable* findNode(const TextTable& table, std::string_view key);

// The text under `key`, or null when a step is missing or the value is not a text.
const std::string* findText(const TextTable& table, std::string_view key);

std::string fillPlaceholders(std::string_view text, const nlohmann::json& params);

}  // namespace tikra::text
