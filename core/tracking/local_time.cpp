#include "core/tracking/local_time.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "core/model/local_date.h"

namespace tikra::tracking {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Floor division, so instants before the epoch fall into the right second.
std::int64_t floorSeconds(Ms ms) {
  std::int64_t seconds = ms / 1000;
  if (ms % 1000 < 0) --seconds;
  return seconds;
}

std::tm localFields(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm fields{};
  localtime_r(&t, &fields);
  return fields;
}

std::int64_t offsetAt(std::int64_t seconds) {
  return localFields(seconds).tm_gmtoff;
}

}  // namespace

Day localDayOf(Ms ms) {
  const std::tm fields = localFields(floorSeconds(ms));
  return Day{std::chrono::year{fields.tm_year + 1900} /
             std::chrono::month{static_cast<unsigned>(fields.tm_mon + 1)} /
             std::chrono::day{static_cast<unsigned>(fields.tm_mday)}};
}

int localMinuteOfDay(Ms ms) {
  const std::tm fields = localFields(floorSeconds(ms));
  return fields.tm_hour * 60 + fields.tm_min;
}

Ms localInstant(Day day, int minuteOfDay) {
  // The wall clock read as if it were UTC; the real instant lies one zone offset away. The
  // offsets a day before and after are the only candidates, since zones change at most once a day.
  const std::int64_t wall =
      static_cast<std::int64_t>(day.time_since_epoch().count()) * kSecondsPerDay +
      std::int64_t{minuteOfDay} * 60;
  const std::int64_t before = offsetAt(wall - kSecondsPerDay);
  const std::int64_t after = offsetAt(wall + kSecondsPerDay);
  // One offset on both sides: either it holds at the candidate or the time was skipped, and
  // both read the wall clock with it.
  if (before == after) return (wall - before) * 1000;
  std::optional<std::int64_t> best;
  for (const std::int64_t offset : {before, after}) {
    const std::int64_t candidate = wall - offset;
    if (offsetAt(candidate) != offset) continue;
    if (!best || candidate < *best) best = candidate;
  }
  // No candidate: the clock skipped this time; read it with the offset before the change.
  return best.value_or(wall - before) * 1000;
}

std::int64_t utcOffsetSeconds(Ms ms) {
  return offsetAt(floorSeconds(ms));
}

std::string dateText(Day day) {
  const std::chrono::year_month_day date{day};
  std::array<char, 32> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return buffer.data();
}

std::optional<Day> parseDate(std::string_view text) {
  if (!model::isValidDate(text)) return std::nullopt;
  const auto number = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  return Day{std::chrono::year{number(0, 4)} /
             std::chrono::month{static_cast<unsigned>(number(5, 2))} /
             std::chrono::day{static_cast<unsigned>(number(8, 2))}};
}

int weekdayOf(Day day) {
  return static_cast<int>(std::chrono::weekday{day}.iso_encoding()) - 1;
}

}  // namespace tikra::tracking
