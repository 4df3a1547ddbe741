/*
 * Turns millisecond instants into display strings in the system's local time zone. Each formatter
 * first splits the instant into local calendar fields and then builds the text by hand from padded
 * numbers. English uses month names and a 12-hour clock; every other language uses day.month.year
 * and a 24-hour clock. Weekday and month names come from ICU's calendar symbols for the language's
 * own locale.
 */
#include "core/text/date_format.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <cmath>
#include <ctime>
#include <stdexcept>

#include "core/text/languages.h"

namespace tikra::text {

namespace {

struct LocalFields {
  int year, month, day, hour, minute;
};

LocalFields localFields(std::int64_t ms) {
  // Rounds toward minus infinity rather than toward zero: -1 ms gives (-1 - 999) / 1000 = -1
  // second, the second before the epoch, instead of 0.
  const auto seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) throw std::runtime_error("no local time for an instant");
  // std::tm counts years from 1900 and months from 0; the fields are shifted to the usual year and
  // 1…12.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

// The number with at least `width` digits, zeros in front.
std::string padded(std::int64_t value, int width = 2) {
  auto digits = std::to_string(value);
  // Only adds zeros; a number already as wide as width or wider is returned unchanged.
  if (digits.size() < static_cast<std::size_t>(width)) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// Only English is formatted the American way; every other language uses the German forms.
bool american(std::string_view language) {
  return formattingLocale(language) == "en-US";
}

icu::DateFormatSymbols symbolsFor(const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(icu::Locale::forLanguageTag(locale, status), status);
  if (U_FAILURE(status)) throw std::runtime_error("no calendar names for " + locale);
  return symbols;
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::DateFormatSymbols::DtWidthType icuWidth(NameWidth width) {
  return width == NameWidth::Long ? icu::DateFormatSymbols::WIDE
                                  : icu::DateFormatSymbols::ABBREVIATED;
}

// An out-of-range index throws instead of reading past ICU's array, so a month outside 1…12 or an
// unknown weekday fails loudly.
std::string nameAt(const icu::UnicodeString* names, int32_t count, int index) {
  if (index < 0 || index >= count) throw std::out_of_range("no such calendar name");
  return utf8(names[index]);
}

std::string weekdayIn(const std::string& locale, int weekday, NameWidth width) {
  const auto symbols = symbolsFor(locale);
  int32_t count = 0;
  const auto* names =
      symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icuWidth(width));
  // ICU counts from Sunday = 1 (index 0 is unused).
  return nameAt(names, count, weekday == 6 ? 1 : weekday + 2);
}

std::string monthIn(const std::string& locale, int month, NameWidth width,
                    icu::DateFormatSymbols::DtContextType context) {
  const auto symbols = symbolsFor(locale);
  int32_t count = 0;
  const auto* names = symbols.getMonths(count, context, icuWidth(width));
  return nameAt(names, count, month - 1);
}

}  // namespace

std::string formatDate(std::int64_t ms, std::string_view language) {
  const auto f = localFields(ms);
  if (!american(language))
    return padded(f.day) + "." + padded(f.month) + "." + std::to_string(f.year);
  // The short month in FORMAT context, the form used inside a date such as "Mar 5, 2026".
  const auto month = monthIn("en-US", f.month, NameWidth::Short, icu::DateFormatSymbols::FORMAT);
  return month + " " + std::to_string(f.day) + ", " + std::to_string(f.year);
}

std::string formatTime(std::int64_t ms, std::string_view language) {
  const auto f = localFields(ms);
  if (!american(language)) return padded(f.hour) + ":" + padded(f.minute);
  // Midnight (0) and noon (12) both show as 12; 14 becomes 2 PM.
  const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
  return std::to_string(hour12) + ":" + padded(f.minute) + (f.hour < 12 ? " AM" : " PM");
}

std::string formatDateTime(std::int64_t ms, std::string_view language) {
  return formatDate(ms, language) + ", " + formatTime(ms, language);
}

std::string formatDayMonth(std::int64_t ms, std::string_view language) {
  const auto f = localFields(ms);
  return american(language) ? padded(f.month) + "/" + padded(f.day)
                            : padded(f.day) + "." + padded(f.month) + ".";
}

std::string formatIsoDate(std::int64_t ms) {
  const auto f = localFields(ms);
  return padded(f.year, 4) + "-" + padded(f.month) + "-" + padded(f.day);
}

std::string formatClockTime(std::int64_t ms) {
  const auto f = localFields(ms);
  return padded(f.hour) + ":" + padded(f.minute);
}

std::string formatRunningDuration(double ms) {
  // Negative durations and NaN count as zero seconds. Hours are not wrapped, so 3,725,400 ms gives
  // 3725 s, "01:02:05", and 100 hours print as "100".
  const auto total = ms > 0 ? static_cast<std::int64_t>(std::floor(ms / 1000)) : 0;
  return padded(total / 3600) + ":" + padded(total / 60 % 60) + ":" + padded(total % 60);
}

std::string weekdayName(int weekday, std::string_view language, NameWidth width) {
  // Names come from the language's own locale, while digits and order come from the formatting
  // locale.
  return weekdayIn(std::string(ownLocale(language)), weekday, width);
}

std::string monthName(int month, std::string_view language, NameWidth width) {
  // STANDALONE context gives the form a month name takes on its own, as a heading.
  return monthIn(std::string(ownLocale(language)), month, width,
                 icu::DateFormatSymbols::STANDALONE);
}

}  // namespace tikra::text
