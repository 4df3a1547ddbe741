/*
 * Parses the text fields that export formats share: it refuses formula-like cells, reads local
 * dates with clock times, reads ISO-like instants with an optional UTC offset, and reads yes/no
 * flags. The helpers number, dateOf and clockOf each return nullopt on any malformed part, and the
 * public readers combine them into milliseconds.
 */
#include "core/tracking/import_fields.h"

#include <cctype>
#include <charconv>
#include <chrono>

#include "core/tracking/local_time.h"
#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::tracking::import {
namespace {

// Only plain decimal digits that fill the whole text pass: "", "-3", "3a" and " 3" all give
// nullopt.
std::optional<int> number(std::string_view text) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || rest != end || text[0] == '-') return std::nullopt;
  return value;
}

std::optional<Day> civilDay(int year, int month, int day) {
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // The range checks together with ok() reject impossible days: "31.02.2024" gives day 31 of month
  // 2, which is not ok().
  if (month < 1 || month > 12 || day < 1 || day > 31 || !date.ok()) return std::nullopt;
  return Day{date};
}

std::optional<Day> dateOf(std::string_view text) {
  if (const auto iso = parseDate(text)) return iso;
  // The dotted form puts the day first and the slashed form puts the month first: "05.03.2024" is
  // 5 March and "05/03/2024" is 3 May. The year must be exactly four characters.
  const char mark = text.find('.') != std::string_view::npos ? '.' : '/';
  const auto first = text.find(mark);
  const auto second = first == std::string_view::npos ? first : text.find(mark, first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto a = number(text.substr(0, first));
  const auto b = number(text.substr(first + 1, second - first - 1));
  const auto year = number(text.substr(second + 1));
  if (!a || !b || !year || text.size() - second - 1 != 4) return std::nullopt;
  return mark == '.' ? civilDay(*year, *b, *a) : civilDay(*year, *a, *b);
}

struct ClockTime {
  int minuteOfDay = 0;
  int seconds = 0;
};

std::optional<ClockTime> clockOf(std::string_view text) {
  text = js::trim(text);
  // With AM/PM the hour must be 1 to 12 and hour % 12 + shift maps it: 12 AM gives 0, 12 PM gives
  // 12 and 1 PM gives 13. Seconds default to 0.
  int shift = -1;  // -1: a 24-hour clock
  if (text.size() > 2) {
    std::string tail(text.substr(text.size() - 2));
    for (auto& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tail == "AM" || tail == "PM") {
      shift = tail == "PM" ? 12 : 0;
      text = js::trim(text.substr(0, text.size() - 2));
    }
  }
  const auto first = text.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = text.find(':', first + 1);
  const auto hours = number(text.substr(0, first));
  const auto minutes = number(text.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
  const auto seconds =
      second == std::string_view::npos ? std::optional(0) : number(text.substr(second + 1));
  if (!hours || !minutes || !seconds || *minutes > 59 || *seconds > 59) return std::nullopt;
  int hour = *hours;
  if (shift >= 0) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + shift;
  }
  if (hour > 23) return std::nullopt;
  return ClockTime{hour * 60 + *minutes, *seconds};
}

}  // namespace

// "-5", "+ 1", "-" and "+" alone pass; "=SUM", "@x" and "-x" are refused.
void refuseFormula(std::string_view cell, int line) {
  if (cell.empty()) return;
  const char first = cell[0];
  const bool sign = first == '+' || first == '-';
  const bool harmlessSign = sign && (cell.size() == 1 || cell[1] == ' ' ||
                                     std::isdigit(static_cast<unsigned char>(cell[1])));
  if (first == '=' || first == '@' || (sign && !harmlessSign)) {
    throw UserError("import.errors.formulaCell", {{"line", line}});
  }
}

void badRecord(int line) {
  throw UserError("import.errors.badRecord", {{"line", line}});
}

std::optional<model::Ms> localDateTime(std::string_view date, std::string_view time) {
  const auto day = dateOf(js::trim(date));
  const auto clock = clockOf(time);
  if (!day || !clock) return std::nullopt;
  return localInstant(*day, clock->minuteOfDay) + clock->seconds * 1000LL;
}

std::optional<model::Ms> instantText(std::string_view text) {
  text = js::trim(text);
  // Characters 0 to 9 are the date and character 10 is the separator. An offset is exactly six
  // characters "+HH:MM" at the end. An AM/PM suffix is refused here.
  if (text.size() < 16 || (text[10] != 'T' && text[10] != ' ')) return std::nullopt;
  auto clock = text.substr(11);
  std::optional<int> offsetMinutes;
  if (clock.ends_with('Z')) {
    offsetMinutes = 0;
    clock.remove_suffix(1);
  } else if (clock.size() > 6 &&
             (clock[clock.size() - 6] == '+' || clock[clock.size() - 6] == '-')) {
    const auto sign = clock[clock.size() - 6] == '-' ? -1 : 1;
    const auto hours = number(clock.substr(clock.size() - 5, 2));
    const auto minutes = number(clock.substr(clock.size() - 2));
    if (clock[clock.size() - 3] != ':' || !hours || !minutes) return std::nullopt;
    offsetMinutes = sign * (*hours * 60 + *minutes);
    clock.remove_suffix(6);
  }
  const auto day = parseDate(text.substr(0, 10));
  const auto time = clockOf(clock);
  if (!day || !time || clock.find_first_of("AaPp") != std::string_view::npos) return std::nullopt;
  if (!offsetMinutes) return localInstant(*day, time->minuteOfDay) + time->seconds * 1000LL;
  // An offset moves local clock minutes to UTC: 10:00+02:00 is 600 − 120 = 480 minutes, 08:00 UTC,
  // added to the day's minutes since the epoch.
  const auto utcMinutes =
      std::chrono::duration_cast<std::chrono::minutes>(day->time_since_epoch()).count() +
      time->minuteOfDay - *offsetMinutes;
  return utcMinutes * 60000LL + time->seconds * 1000LL;
}

// Blank or unknown text gives nullopt, so the entry takes the billable default.
std::optional<bool> flagText(std::string_view text) {
  std::string lower(js::trim(text));
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "yes" || lower == "true" || lower == "1") return true;
  if (lower == "no" || lower == "false" || lower == "0") return false;
  return std::nullopt;
}

}  // namespace tikra::tracking::import
