// Dates and times for display, in the system's local time zone. Digits and their order follow
// the language's formatting locale ("en-US" for English, "de-DE" otherwise); names of weekdays
// and months follow the language's own locale. The forms are spelled out here rather than taken
// from the locale's style patterns, whose spaces and separators change between ICU versions, so
// the page (Intl) and the core (ICU) always print the same text:
//   date        de "05.03.2026"          en "Mar 5, 2026"
//   time        de "14:07"               en "2:07 PM"
//   date+time   de "05.03.2026, 14:07"   en "Mar 5, 2026, 2:07 PM"
//   day+month   de "05.03."              en "03/05"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tikra::text {

enum class NameWidth { Long, Short };

std::string formatDate(std::int64_t ms, std::string_view language);
std::string formatTime(std::int64_t ms, std::string_view language);
std::string formatDateTime(std::int64_t ms, std::string_view language);
std::string formatDayMonth(std::int64_t ms, std::string_view language);

// "YYYY-MM-DD" and "HH:MM" of the instant, in every language.
std::string formatIsoDate(std::int64_t ms);
std::string formatClockTime(std::int64_t ms);

// A running duration as HH:MM:SS, hours at least two digits; negative durations show as zero.
std::string formatRunningDuration(double ms);

// `weekday` 0 = Monday … 6 = Sunday; `month` 1 … 12. Names as they stand alone (headings).
std::string weekdayName(int weekday, std::string_view language, NameWidth width = NameWidth::Long);
std::string monthName(int month, std::string_view language, NameWidth width = NameWidth::Long);

}  // namespace tikra::text
