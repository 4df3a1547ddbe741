#include "core/tracking/period.h"

#include "core/tracking/local_time.h"

namespace tikra::tracking {
namespace {

TimeSpan days(Day first, Day next) {
  return {localInstant(first, 0), localInstant(next, 0)};
}

}  // namespace

std::optional<Period> parsePeriod(std::string_view text) {
  if (text == "all") return Period::All;
  if (text == "today") return Period::Today;
  if (text == "week") return Period::Week;
  if (text == "month") return Period::Month;
  return std::nullopt;
}

std::optional<TimeSpan> periodSpan(Period period, model::Ms now) {
  using std::chrono::days;
  const Day today = localDayOf(now);
  switch (period) {
    case Period::All:
      return std::nullopt;
    case Period::Today:
      return tracking::days(today, today + days{1});
    case Period::Week: {
      const Day monday = today - days{weekdayOf(today)};
      return tracking::days(monday, monday + days{7});
    }
    case Period::Month: {
      const std::chrono::year_month_day date{today};
      const auto month = date.year() / date.month();
      return tracking::days(Day{month / 1}, Day{(month + std::chrono::months{1}) / 1});
    }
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
