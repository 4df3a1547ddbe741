// Numbers and money for display, in the language's formatting locale ("en-US" for English,
// "de-DE" for every other language). Rounding is half away from zero on the shortest decimal
// form of the number, and a value that rounds to zero carries no minus sign: the same output
// the page's Intl formatting gives for the same value.
#pragma once

#include <string>
#include <string_view>

namespace tikra::text {

// Two decimals in the workspace currency: "USD" shows $, anything else € (EUR).
std::string formatMoney(double amount, std::string_view currency, std::string_view language);

// A duration in hours (ms / 3600000) with exactly two decimals.
std::string formatHours(double ms, std::string_view language);

// Up to two decimals.
std::string formatNumber(double value, std::string_view language);

// What the language writes between the whole part and the fraction of 1.1 in its own locale
// ("," in German, "." in English), for files other programs read in that language.
std::string decimalSeparator(std::string_view language);

}  // namespace tikra::text
