/*
 * Resolves a day name given on the command line into a half-open span between local midnights,
 * taking the relative words from the local day of `now`. The fixed words are tried first, then a
 * full date, then a "YYYY-MM" month, then an ISO week. The month and week parsers require exactly
 * 7 and 8 characters, so they never both accept the same text.
 */
#include "core/tracking/period_names.h"

#include <charconv>

#include "core/tracking/local_time.h"

namespace tikra::tracking {
namespace {

TimeSpan daySpan(Day first, Day next) {
  return {localInstant(first, 0), localInstant(next, 0)};
}

// Accepts only text that is wholly a non-negative decimal number. from_chars would take a leading
// minus, so that is refused explicitly. A partial parse such as "2a" fails through `rest != end`.
std::optional<int> digits(std::string_view text) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || rest != end || text.empty() || text[0] == '-') return std::nullopt;
  return value;
}

TimeSpan monthOf(std::chrono::year_month month) {
  return daySpan(Day{month / 1}, Day{(month + std::chrono::months{1}) / 1});
}

std::optional<TimeSpan> namedMonth(std::string_view text) {
  if (text.size() != 7 || text[4] != '-') return std::nullopt;
  const auto year = digits(text.substr(0, 4));
  const auto month = digits(text.substr(5, 2));
  if (!year || !month || *month < 1 || *month > 12) return std::nullopt;
  return monthOf(std::chrono::year{*year} / std::chrono::month(static_cast<unsigned>(*month)));
}

// ISO weeks: week 1 holds the year's first Thursday; weeks start on Monday.
std::optional<TimeSpan> namedWeek(std::string_view text) {
  if (text.size() != 8 || text[4] != '-' || (text[5] != 'W' && text[5] != 'w')) {
    return std::nullopt;
  }
  const auto year = digits(text.substr(0, 4));
  const auto week = digits(text.substr(6, 2));
  if (!year || !week || *week < 1) return std::nullopt;
  // 4 January always lies in ISO week 1, so the Monday of its week starts week 1. For example, if
  // 4 January is a Thursday (weekdayOf 3), week 1 starts on 1 January.
  const Day fourth{std::chrono::year{*year} / std::chrono::January / 4};
  const Day firstMonday = fourth - std::chrono::days{weekdayOf(fourth)};
  const Day nextFourth{std::chrono::year{*year + 1} / std::chrono::January / 4};
  const Day nextFirstMonday = nextFourth - std::chrono::days{weekdayOf(nextFourth)};
  const Day monday = firstMonday + std::chrono::days{7 * (*week - 1)};
  // A Monday at or after the start of the next year's week 1 is refused. Week 53 is therefore
  // accepted only in years that have 53 ISO weeks, and any higher number is never accepted.
  if (monday >= nextFirstMonday) return std::nullopt;
  return daySpan(monday, monday + std::chrono::days{7});
}

}  // namespace

std::optional<TimeSpan> namedDays(std::string_view text, model::Ms now) {
  const Day today = localDayOf(now);
  if (text == "today") return daySpan(today, today + std::chrono::days{1});
  if (text == "yesterday") return daySpan(today - std::chrono::days{1}, today);
  if (text == "week") return periodSpan(Period::Week, now);
  if (text == "month") return periodSpan(Period::Month, now);
  if (text == "last-week") {
    // This week's Monday, moved back seven more days.
    const Day monday = today - std::chrono::days{weekdayOf(today) + 7};
    return daySpan(monday, monday + std::chrono::days{7});
  }
  if (text == "last-month") {
    const std::chrono::year_month_day date{today};
    // Subtracting a month from January wraps to December of the year before.
    return monthOf(date.year() / date.month() - std::chrono::months{1});
  }
  if (const auto day = parseDate(text)) return daySpan(*day, *day + std::chrono::days{1});
  if (auto month = namedMonth(text)) return month;
  return namedWeek(text);
}

}  // namespace tikra::tracking
