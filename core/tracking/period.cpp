/*
 * Turns the names of entry-list and evaluation periods into Period values, and turns a Period or a
 * custom day range into a half-open span of instants. Every span is built from calendar days
 * through localInstant at minute 0. Each boundary is therefore a local midnight, and a day that a
 * clock change shortens or lengthens still counts whole.
 */
#include "core/tracking/period.h"

#include "core/tracking/local_time.h"

namespace tikra::tracking {
namespace {

// `next` is exclusive, so days(d, d + 1) is the single day d.
TimeSpan days(Day first, Day next) {
  return {localInstant(first, 0), localInstant(next, 0)};
}

// `count` calendar months from the first of `first`.
TimeSpan months(std::chrono::year_month first, int count) {
  // Adding months to a year_month carries into the year. For example, 2024-11 plus 3 months ends
  // at 2025-02-01.
  return days(Day{first / 1}, Day{(first + std::chrono::months{count}) / 1});
}

}  // namespace

std::optional<Period> parsePeriod(std::string_view text) {
  if (text == "all") return Period::All;
  if (text == "today") return Period::Today;
  if (text == "week") return Period::Week;
  if (text == "month") return Period::Month;
  return std::nullopt;
}

std::optional<Period> parseEvaluationPeriod(std::string_view text) {
  if (text == "quarter") return Period::Quarter;
  if (text == "year") return Period::Year;
  return parsePeriod(text);
}

std::optional<TimeSpan> periodSpan(Period period, model::Ms now) {
  using std::chrono::days;
  const Day today = localDayOf(now);
  const std::chrono::year_month_day date{today};
  switch (period) {
    case Period::All:
      return std::nullopt;
    case Period::Today:
      return tracking::days(today, today + days{1});
    case Period::Week: {
      // weekdayOf gives 0 for Monday, so on a Wednesday (2) the week starts two days back.
      const Day monday = today - days{weekdayOf(today)};
      return tracking::days(monday, monday + days{7});
    }
    case Period::Month:
      return months(date.year() / date.month(), 1);
    case Period::Quarter: {
      // Maps the month to the first month of its quarter. For May (5): (5 − 1) / 3 = 1, × 3 = 3, +
      // 1 = 4.
      const unsigned first = (static_cast<unsigned>(date.month()) - 1) / 3 * 3 + 1;
      return months(date.year() / std::chrono::month{first}, 3);
    }
    case Period::Year:
      return months(date.year() / std::chrono::January, 12);
  }
  return std::nullopt;
}

std::optional<TimeSpan> customSpan(std::string_view firstDay, std::string_view lastDay) {
  const auto first = parseDate(firstDay);
  if (!first) return std::nullopt;
  auto last = parseDate(lastDay);
  if (!last || *last < *first) last = first;
  return days(*first, *last + std::chrono::days{1});
}

}  // namespace tikra::tracking
