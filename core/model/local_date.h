// Calendar dates in the system's local time zone, as the state document writes them
// ("YYYY-MM-DD"), and times of day ("HH:MM"). Instants are milliseconds since the epoch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tikra::model {

std::string localDateOf(std::int64_t ms);

// 0 = Monday … 6 = Sunday.
int localWeekdayOf(std::int64_t ms);

// A real calendar date written "YYYY-MM-DD" (2026-02-30 is not one).
bool isValidDate(std::string_view text);

// A time of day written "HH:MM", hours at most 23 and minutes at most 59.
bool isTimeOfDay(std::string_view text);

}  // namespace tikra::model
