// Occurrences of blocked areas: the concrete intervals in which no time may be recorded.
// A one-off area has one occurrence, its own interval. A series repeats at the local clock time
// of its `startTime` on every matching day from the day of `startTime` through `until`
// (inclusive), skipping its `exceptions`; each occurrence lasts `durationMs`, so one that starts
// late in the evening runs past midnight, and a clock change never moves the clock time of the
// occurrences after it. Occurrences are computed on demand and never stored.
// Work is bounded by the range asked for: a series is walked day by day only across that range.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/state.h"
#include "core/tracking/local_time.h"

namespace tikra::tracking {

struct Occurrence {
  std::string areaId;
  std::string date;  // local date of the day the occurrence starts on
  Ms start = 0;
  Ms end = 0;  // exclusive
  bool locked = false;
  std::string label;
  bool series = false;

  bool operator==(const Occurrence&) const = default;
};

// Leaves out the occurrences of one area: on `date` only, or on every date when it is absent.
struct Exclusion {
  std::string areaId;
  std::optional<std::string> date;

  bool matches(const model::BlockedArea& area, Day day) const;
  bool matches(const Occurrence& occurrence) const;
};

// Calls `visit(start, end, day)` for each occurrence of `area` that overlaps [from, to), in
// order of start, until `visit` answers false.
void forEachOccurrence(const model::BlockedArea& area, Ms from, Ms to,
                       const std::function<bool(Ms start, Ms end, Day day)>& visit);

Occurrence makeOccurrence(const model::BlockedArea& area, Ms start, Ms end, Day day);

// The occurrences overlapping [from, to), sorted by start (ties keep the order of the areas);
// empty when to ≤ from.
std::vector<Occurrence> occurrencesBetween(const std::vector<model::BlockedArea>& areas, Ms from,
                                           Ms to);

}  // namespace tikra::tracking
