/*
 * Tries a clock grammar, then hours and minutes with units, then a bare number, all on trimmed
 * lowercase text; each total goes through aboveZero, so zero, NaN and huge values answer nullopt
 * like text that matches nothing.
 */
#include "core/tracking/duration_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>
#include <string>

namespace tikra::tracking {
namespace {

double decimalOf(std::string text) {
  // A comma counts as the decimal mark, so "1,5h" reads like "1.5h".
  std::replace(text.begin(), text.end(), ',', '.');
  return std::stod(text);
}

std::optional<model::Ms> aboveZero(double ms) {
  // Beyond a year or two the operation refuses it anyway; this only keeps the cast defined.
  if (!(ms > 0) || ms > 1e15) return std::nullopt;
  return static_cast<model::Ms>(std::llround(ms));
}

std::string trimmedLower(std::string_view input) {
  const auto first = input.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = input.find_last_not_of(" \t\r\n");
  std::string text(input.substr(first, last - first + 1));
  // Lowercasing lets "2H 30M" match the unit pattern.
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::optional<model::Ms> parseDurationText(std::string_view input) {
  static const std::regex clock(R"(^(\d+)\s*:\s*([0-5]?\d)(?:\s*:\s*([0-5]?\d))?$)");
  static const std::regex units(R"(^(?:(\d+(?:[.,]\d+)?)\s*h)?\s*(?:(\d+(?:[.,]\d+)?)\s*m)?$)");
  static const std::regex bare(R"(^\d+(?:[.,]\d+)?$)");
  const auto text = trimmedLower(input);
  // At most 64 characters keeps every number stod reads well inside a double's range.
  if (text.size() > 64) return std::nullopt;
  std::smatch match;
  if (std::regex_match(text, match, clock)) {
    const double minutes = std::stod(match[1]) * 60 + std::stod(match[2]);
    const double seconds = match[3].matched ? std::stod(match[3]) : 0;
    // "0:01:13" gives 60,000 + 13,000 = 73,000 ms.
    return aboveZero(minutes * 60000 + seconds * 1000);
  }
  // Both unit groups are optional, so the pattern alone would also accept text with neither.
  if (std::regex_match(text, match, units) && (match[1].matched || match[2].matched)) {
    const double hours = match[1].matched ? decimalOf(match[1]) : 0;
    const double minutes = match[2].matched ? decimalOf(match[2]) : 0;
    return aboveZero(std::round((hours * 60 + minutes) * 60000));
  }
  if (std::regex_match(text, bare)) {
    const bool hasMark = text.find_first_of(".,") != std::string::npos;
    // A decimal mark means hours: "1,5" gives 5,400,000 ms, while "90" gives 90 minutes.
    const double minutes = hasMark ? decimalOf(text) * 60 : std::stod(text);
    return aboveZero(std::round(minutes * 60000));
  }
  return std::nullopt;
}

}  // namespace tikra::tracking
