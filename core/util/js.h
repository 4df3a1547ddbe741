// JavaScript's value rules, implemented once for the whole core.
// Stored data was written by, and is still exchanged with, code that follows JavaScript's
// semantics: numeric conversion (`Number()`), truthiness, `Math.round`, `toFixed`, string lengths
// in UTF-16 code units, `String.prototype.trim` and the way numbers are printed. Every rule that
// reads or prints such data goes through these functions so both sides agree to the digit.
// Strings are UTF-8; a JSON value passed as a null pointer stands for JavaScript's `undefined`.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tikra::js {

using Json = nlohmann::ordered_json;

// `Number(value)`: null → 0, booleans → 0/1, strings by the StringToNumber grammar,
// arrays through their string form ([] → 0, ["5"] → 5, [1,2] → NaN), objects and undefined → NaN.
double toNumber(const Json* value);
double toNumber(const Json& value);
double stringToNumber(std::string_view text);

// `Boolean(value)`.
bool truthy(const Json* value);

// `String(value)` for the primitive and array cases `Number()` needs.
std::string toString(const Json& value);

// `Math.round`: halves go up (2.5 → 3, -2.5 → -2), and results in (-0.5, 0] are -0.
double round(double value);

// `Number.prototype.toString()` / how JSON.stringify prints a finite number: shortest
// round-trip digits, 1e+21 and 1e-7 in exponent form, integers without a fraction.
std::string numberToString(double value);
void appendNumber(std::string& out, double value);
// The same text written to `out`, which must have room for kMaxNumberLength characters;
// answers the end of what was written.
inline constexpr std::size_t kMaxNumberLength = 25;
char* writeNumber(char* out, double value);

// `value.toFixed(digits)` for digits 0–100: rounds the exact binary value half up.
std::string toFixed(double value, int digits);

// `text.length`: the number of UTF-16 code units.
std::size_t utf16Length(std::string_view text);

// The longest prefix of at most `units` UTF-16 code units. Unlike `slice`, a surrogate pair is
// never split: a character that does not fit whole is left out.
std::string_view truncateUtf16(std::string_view text, std::size_t units);

// `String.prototype.trim`: strips Unicode white space (incl. NBSP and U+FEFF) and line
// terminators from both ends.
std::string_view trim(std::string_view text);
// Nothing but such white space: a field the page treats as empty.
inline bool isBlank(std::string_view text) {
  return trim(text).empty();
}

}  // namespace tikra::js
