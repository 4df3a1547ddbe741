/*
 * Turns millisecond instants into local calendar dates and Monday-based weekdays through the
 * system's local time zone, and checks the text forms of dates and times of day by layout and
 * range. Both instant functions go through localTimeOf, so they see the same time zone rules.
 */
#include "core/model/local_date.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tikra::model {
namespace {

std::tm localTimeOf(std::int64_t ms) {
  // Floor division, so instants before the epoch fall into the right second.
  std::int64_t seconds = ms / 1000;
  // Example: ms = -1 gives 0 by truncation with a remainder of -1, so the second becomes -1, the
  // last second before the epoch.
  if (ms % 1000 < 0) --seconds;
  const auto t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string localDateOf(std::int64_t ms) {
  const std::tm parts = localTimeOf(ms);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday);
  return buffer;
}

int localWeekdayOf(std::int64_t ms) {
  // tm_wday counts from Sunday = 0; adding 6 modulo 7 moves Sunday to 6 and Monday (1) to 0.
  return (localTimeOf(ms).tm_wday + 6) % 7;
}

bool isValidDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!isDigit(text[i])) return false;
  }
  const auto number = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  // year_month_day::ok rejects month 0 or 13 and days past the month's end, leap years included:
  // 2024-02-29 passes, 2025-02-29 does not.
  const std::chrono::year_month_day date{std::chrono::year{number(0, 4)},
                                         std::chrono::month{static_cast<unsigned>(number(5, 2))},
                                         std::chrono::day{static_cast<unsigned>(number(8, 2))}};
  return date.ok();
}

bool isTimeOfDay(std::string_view text) {
  if (text.size() != 5 || text[2] != ':' || !isDigit(text[0]) || !isDigit(text[1]) ||
      !isDigit(text[3]) || !isDigit(text[4])) {
    return false;
  }
  const int hours = (text[0] - '0') * 10 + (text[1] - '0');
  const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
  return hours <= 23 && minutes <= 59;
}

}  // namespace tikra::model
