// Compact JSON text exactly as JavaScript's JSON.stringify prints the same value.
// Numbers use the JavaScript printing rules (core/util/js.h); integers beyond 2^53 are printed
// as the double JavaScript would have read; NaN and infinities become null. Object members keep
// their order, except that array-index keys ("0", "17") come first in ascending order, as in any
// JavaScript object. Strings escape only what JSON.stringify escapes; invalid UTF-8 bytes are
// written as U+FFFD so the output is always valid UTF-8.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tikra {

void appendJsonString(std::string& out, std::string_view text);
// The length of the leading part of `text` that JSON.stringify copies unchanged (plain ASCII
// without quotes, backslashes or control characters).
std::size_t plainJsonPrefix(std::string_view text);
void appendJson(std::string& out, const nlohmann::ordered_json& value);
std::string toJsonText(const nlohmann::ordered_json& value);

// The index of an array-index key ("0", "17"; below 2^32 - 1, no leading zeros), which
// JavaScript lists before all other keys of an object; nullopt for any other key.
std::optional<std::uint32_t> arrayIndexOf(std::string_view key);

}  // namespace tikra
