// Wall-clock arithmetic in the system's local time zone for things that repeat by the calendar.
// Calendar days are counted as civil dates (std::chrono::sys_days), never as 86400000 ms steps, so
// a clock change shortens or lengthens a day without moving the clock time of what follows it.
// A local time that does not exist (the hour skipped in spring) is read with the offset before the
// change, so it lands that much later; a local time that exists twice (the hour repeated in
// autumn) means the earlier of the two instants. Both are what a JavaScript Date built from local
// fields does, so stored data reads the same in either program.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/state.h"

namespace tikra::tracking {

using model::Ms;
using Day = std::chrono::sys_days;

inline constexpr int kMinutesPerDay = 1440;

// The local calendar day of an instant.
Day localDayOf(Ms ms);
// Hours × 60 + minutes of the local clock at an instant (seconds are ignored).
int localMinuteOfDay(Ms ms);
// The instant at which the local clock shows `minuteOfDay` (0 … 1439) on `day`.
Ms localInstant(Day day, int minuteOfDay);
// How far the local clock is ahead of UTC at an instant, in seconds.
std::int64_t utcOffsetSeconds(Ms ms);

// "YYYY-MM-DD".
std::string dateText(Day day);
// A real calendar date written "YYYY-MM-DD", else nullopt.
std::optional<Day> parseDate(std::string_view text);
// 0 = Monday … 6 = Sunday.
int weekdayOf(Day day);

}  // namespace tikra::tracking
