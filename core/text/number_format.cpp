/*
 * Formats money, hours and plain numbers with ICU's number formatter for the language's formatting
 * locale: US for English, Germany for every other language. Each kind starts from the same base
 * formatter, rounding half up and signing only negatives, and adds its own unit and precision. The
 * decimal separator is read from the symbols of the language's own locale instead.
 */
#include "core/text/number_format.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <stdexcept>

#include "core/text/icu_per_thread.h"
#include "core/text/languages.h"

namespace tikra::text {

namespace {

namespace number = icu::number;

icu::Locale formattingIcuLocale(std::string_view language) {
  return formattingLocale(language) == "en-US" ? icu::Locale::getUS() : icu::Locale::getGermany();
}

// Rounds halves up, so 0.125 to two places gives 0.13, and shows a minus sign only on negative
// numbers.
number::LocalizedNumberFormatter formatter(std::string_view language) {
  return number::NumberFormatter::withLocale(formattingIcuLocale(language))
      .roundingMode(UNUM_ROUND_HALFUP)
      .sign(UNUM_SIGN_NEGATIVE);
}

std::string print(const number::LocalizedNumberFormatter& format, double value) {
  UErrorCode status = U_ZERO_ERROR;
  const auto formatted = format.formatDouble(value, status);
  std::string out;
  // The same status carries the failures of both the formatting and the conversion, so one check
  // after them covers both.
  formatted.toString(status).toUTF8String(out);
  if (U_FAILURE(status)) throw std::runtime_error("a number could not be formatted");
  return out;
}

}  // namespace

std::string formatMoney(double amount, std::string_view currency, std::string_view language) {
  UErrorCode status = U_ZERO_ERROR;
  // Any currency code other than "USD" is formatted as euros.
  const icu::CurrencyUnit unit(currency == "USD" ? u"USD" : u"EUR", status);
  if (U_FAILURE(status)) throw std::runtime_error("unknown currency");
  return print(formatter(language).unit(unit).precision(number::Precision::fixedFraction(2)),
               amount);
}

std::string formatHours(double ms, std::string_view language) {
  // Milliseconds become hours with exactly two decimals: 5,400,000 ms is 1.5, "1,50" in German and
  // "1.50" in English.
  return print(formatter(language).precision(number::Precision::fixedFraction(2)), ms / 3600000);
}

std::string formatNumber(double value, std::string_view language) {
  // Up to two decimals with trailing zeros dropped, so 2.50 prints as "2,5" or "2.5".
  return print(formatter(language).precision(number::Precision::maxFraction(2)), value);
}

std::string decimalSeparator(std::string_view language) {
  // icuPerThread uses the language's own locale, so for French this is fr-FR's separator even
  // though formatNumber uses de-DE.
  const auto& symbols = icuPerThread<icu::DecimalFormatSymbols>(
      language, [](const icu::Locale& locale, UErrorCode& status) {
        return new icu::DecimalFormatSymbols(locale, status);
      });
  std::string out;
  symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(out);
  return out;
}

}  // namespace tikra::text
