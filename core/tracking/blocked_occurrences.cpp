#include "core/tracking/blocked_occurrences.h"

#include <algorithm>
#include <optional>

#include "core/tracking/entry_values.h"

namespace tikra::tracking {
namespace {

// A 24-hour occurrence that begins late in the evening before a day shortened by the spring clock
// change ends just after midnight two calendar days later, so the walk starts that far back.
constexpr std::chrono::days kLookBack{2};

bool runsOn(const model::Repeat& repeat, Day day) {
  const int weekday = weekdayOf(day);
  switch (repeat.freq) {
    case model::RepeatFreq::Daily:
      return true;
    case model::RepeatFreq::Weekdays:
      return weekday < 5;
    case model::RepeatFreq::Weekly:
      return std::find(repeat.weekdays.begin(), repeat.weekdays.end(), weekday) !=
             repeat.weekdays.end();
  }
  return false;
}

// The last day that can hold an occurrence starting before `to`: every instant of a later day
// lies after `to`. Unknown for an open end.
std::optional<Day> lastStartDay(Ms to) {
  if (static_cast<double>(to) > kDateRangeMs) return std::nullopt;
  return localDayOf(to) + std::chrono::days{1};
}

bool isException(const model::BlockedArea& area, const std::string& date) {
  return std::binary_search(area.exceptions.begin(), area.exceptions.end(), date);
}

void walkSeries(const model::BlockedArea& area, Ms from, Ms to,
                const std::function<bool(Ms, Ms, Day)>& visit) {
  const model::Repeat& repeat = *area.repeat;
  const Day firstDay = localDayOf(area.startTime);
  const int minuteOfDay = localMinuteOfDay(area.startTime);
  const std::optional<Day> until = repeat.until ? parseDate(*repeat.until) : std::nullopt;
  const std::optional<Day> lastDay = lastStartDay(to);
  // Occurrences start later from day to day, so the first one at or after `to` ends the walk.
  // Days the series skips are passed over before their start is worked out: that takes the
  // time zone several times and is most of the walk's cost.
  for (Day day = std::max(firstDay, localDayOf(from) - kLookBack);; day += std::chrono::days{1}) {
    if ((until && day > *until) || (lastDay && day > *lastDay)) return;
    if (!runsOn(repeat, day)) continue;
    const Ms start = localInstant(day, minuteOfDay);
    if (start >= to) return;
    if (start < area.startTime) continue;
    if (!area.exceptions.empty() && isException(area, dateText(day))) continue;
    const Ms end = start + area.durationMs;
    if (end > from && !visit(start, end, day)) return;
  }
}

}  // namespace

bool Exclusion::matches(const model::BlockedArea& area, Day day) const {
  return area.id == areaId && (!date || *date == dateText(day));
}

bool Exclusion::matches(const Occurrence& occurrence) const {
  return occurrence.areaId == areaId && (!date || *date == occurrence.date);
}

void forEachOccurrence(const model::BlockedArea& area, Ms from, Ms to,
                       const std::function<bool(Ms start, Ms end, Day day)>& visit) {
  if (to <= from) return;
  if (area.repeat) {
    walkSeries(area, from, to, visit);
    return;
  }
  const Ms end = area.startTime + area.durationMs;
  if (area.startTime < to && end > from) visit(area.startTime, end, localDayOf(area.startTime));
}

Occurrence makeOccurrence(const model::BlockedArea& area, Ms start, Ms end, Day day) {
  return Occurrence{area.id,    dateText(day),          start, end, area.locked,
                    area.label, area.repeat.has_value()};
}

std::vector<Occurrence> occurrencesBetween(const std::vector<model::BlockedArea>& areas, Ms from,
                                           Ms to) {
  std::vector<Occurrence> found;
  for (const auto& area : areas) {
    forEachOccurrence(area, from, to, [&](Ms start, Ms end, Day day) {
      found.push_back(makeOccurrence(area, start, end, day));
      return true;
    });
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
  return found;
}

}  // namespace tikra::tracking
