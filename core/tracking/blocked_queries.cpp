#include "core/tracking/blocked_queries.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/model/time_units.h"
#include "core/util/js.h"

namespace tikra::tracking {
namespace {

constexpr int kMaxJumps = 500;
constexpr Ms kTwoYearsMs = 63072000000;
constexpr Ms kUnbounded = std::numeric_limits<Ms>::max();
// Entries cluster in the years someone has worked. Over a stretch this long, expanding an area
// once and looking every entry up is far cheaper than walking the calendar for each entry; a
// longer stretch (an entry lasting centuries) is walked entry by entry, each walk stopping early.
constexpr Ms kIndexSpanMs = 100 * 366 * model::kDayMs;

// How many entries ahead of the one looked at the walk over all entries asks for.
constexpr std::size_t kReadAhead = 16;

using Interval = std::pair<Ms, Ms>;

// The latest instant an occurrence of `area` can reach: its own end for a one-off area, the end
// of an occurrence starting in the last second of the `until` day for a limited series.
Ms lastEnd(const model::BlockedArea& area) {
  if (!area.repeat) return area.startTime + area.durationMs;
  if (!area.repeat->until) return kUnbounded;
  const auto until = parseDate(*area.repeat->until);
  if (!until) return kUnbounded;
  return localInstant(*until, kMinutesPerDay - 1) + 59000 + area.durationMs;
}

std::vector<Interval> intervalsOf(const model::BlockedArea& area, Ms from, Ms to) {
  std::vector<Interval> found;
  forEachOccurrence(area, from, to, [&](Ms start, Ms end, Day) {
    found.emplace_back(start, end);
    return true;
  });
  return found;
}

// Both lists are sorted by start; an interval may overlap later ones of its own list.
bool anyOverlap(const std::vector<Interval>& a, const std::vector<Interval>& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].second <= b[j].first) {
      ++i;
    } else if (b[j].second <= a[i].first) {
      ++j;
    } else {
      return true;
    }
  }
  return false;
}

// `aEnd` is lastEnd(a), which costs a time-zone conversion and is asked once per area compared.
bool areasOverlap(const model::BlockedArea& a, Ms aEnd, const model::BlockedArea& b) {
  const Ms from = std::max(a.startTime, b.startTime);
  if (aEnd <= from) return false;
  const Ms to = std::min({aEnd, lastEnd(b), from + kTwoYearsMs});
  if (to <= from) return false;
  return anyOverlap(intervalsOf(a, from, to), intervalsOf(b, from, to));
}

Ms startOf(const model::Entry& entry) {
  return entry.startTime;
}
Ms endOf(const model::Entry& entry) {
  return entry.startTime + entry.durationMs;
}
Ms startOf(const model::EntryTime& time) {
  return time.start;
}
Ms endOf(const model::EntryTime& time) {
  return time.end;
}

// Entry records are large, so a walk over all of them is bound by memory: asking for the times
// of entries a little ahead keeps several reads from memory under way. Packed times need no help.
void readAhead(const model::Entry& entry) {
  __builtin_prefetch(&entry.startTime);
}
void readAhead(const model::EntryTime&) {}

// The items (entries or their times) with a positive duration that touch an occurrence of
// `area`, in their order.
template <typename Item>
std::vector<const Item*> itemsInArea(const model::BlockedArea& area,
                                     const std::vector<Item>& items) {
  const Ms areaEnd = lastEnd(area);
  // The one walk over all items keeps those that may touch the area; the closer looks below
  // only visit them.
  std::vector<const Item*> candidates;
  Ms from = kUnbounded;
  Ms to = std::numeric_limits<Ms>::min();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i + kReadAhead < items.size()) readAhead(items[i + kReadAhead]);
    const Item& item = items[i];
    const Ms start = startOf(item);
    const Ms end = endOf(item);
    if (end <= start || end <= area.startTime || start >= areaEnd) continue;
    candidates.push_back(&item);
    from = std::min(from, start);
    to = std::max(to, end);
  }
  std::vector<const Item*> found;
  if (from >= to) return found;
  if (to - from > kIndexSpanMs) {
    for (const Item* item : candidates) {
      if (touchesArea(area, startOf(*item), endOf(*item))) found.push_back(item);
    }
    return found;
  }
  // Occurrences of one area end in the order they start, so each item is one binary search.
  const auto occurrences = intervalsOf(area, from, to);
  for (const Item* item : candidates) {
    const auto next =
        std::partition_point(occurrences.begin(), occurrences.end(),
                             [&](const Interval& o) { return o.second <= startOf(*item); });
    if (next != occurrences.end() && next->first < endOf(*item)) found.push_back(item);
  }
  return found;
}

int minutesFrom(Ms dayStart, Ms instant) {
  return static_cast<int>(
      js::round(static_cast<double>(instant - dayStart) / static_cast<double>(model::kMinuteMs)));
}

}  // namespace

std::optional<Occurrence> firstConflict(const std::vector<model::BlockedArea>& areas, Ms from,
                                        Ms to, const std::optional<Exclusion>& exclusion) {
  std::optional<Occurrence> first;
  for (const auto& area : areas) {
    if (exclusion && !exclusion->date && exclusion->areaId == area.id) continue;
    forEachOccurrence(area, from, to, [&](Ms start, Ms end, Day day) {
      // Ties go to the area listed first.
      if (first && start >= first->start) return false;
      if (exclusion && exclusion->matches(area, day)) return true;
      first = makeOccurrence(area, start, end, day);
      return false;
    });
  }
  return first;
}

Ms nextFreeStart(const std::vector<model::BlockedArea>& areas, Ms start, Ms durationMs) {
  Ms candidate = start;
  for (int jump = 0; jump < kMaxJumps; ++jump) {
    const auto conflict = firstConflict(areas, candidate, candidate + durationMs);
    if (!conflict) return candidate;
    candidate = conflict->end;
  }
  return candidate;
}

std::vector<MinuteRange> dayIntervals(const std::vector<model::BlockedArea>& areas, Ms dayStart,
                                      Ms dayEnd, const std::optional<Exclusion>& exclusion) {
  const int dayLength = minutesFrom(dayStart, dayEnd);
  std::vector<MinuteRange> ranges;
  for (const auto& occurrence : occurrencesBetween(areas, dayStart, dayEnd)) {
    if (exclusion && exclusion->matches(occurrence)) continue;
    ranges.push_back({std::max(0, minutesFrom(dayStart, occurrence.start)),
                      std::min(dayLength, minutesFrom(dayStart, occurrence.end))});
  }
  return ranges;
}

std::optional<FreeRange> freeRange(const std::vector<MinuteRange>& intervals, int minute,
                                   int dayLength) {
  FreeRange range{0, dayLength};
  for (const auto& interval : intervals) {
    if (interval.start <= minute && minute < interval.end) return std::nullopt;
    if (interval.end <= minute) range.min = std::max(range.min, interval.end);
    if (interval.start >= minute) range.max = std::min(range.max, interval.start);
  }
  return range;
}

bool touchesArea(const model::BlockedArea& area, Ms from, Ms to) {
  if (to <= area.startTime || from >= lastEnd(area)) return false;
  bool touched = false;
  forEachOccurrence(area, from, to, [&](Ms, Ms, Day) {
    touched = true;
    return false;
  });
  return touched;
}

std::vector<model::Entry> entriesInArea(const model::BlockedArea& area,
                                        const std::vector<model::Entry>& entries) {
  std::vector<model::Entry> found;
  for (const model::Entry* entry : itemsInArea(area, entries)) found.push_back(*entry);
  return found;
}

std::size_t entryCountInArea(const model::BlockedArea& area, const model::EntryTimes& times) {
  return itemsInArea(area, times).size();
}

std::vector<model::BlockedArea> areasOverlappingArea(const model::BlockedArea& area,
                                                     const std::vector<model::BlockedArea>& areas) {
  std::vector<model::BlockedArea> found;
  const Ms areaEnd = lastEnd(area);
  for (const auto& other : areas) {
    if (other.id != area.id && areasOverlap(area, areaEnd, other)) found.push_back(other);
  }
  return found;
}

}  // namespace tikra::tracking
