// Cutting things that last a while (entries, blocked occurrences, items of other calendars) into
// one piece per visible day, and placing overlapping pieces of a day side by side in lanes.
// Only the visible days are walked: a span that lasts years costs as much as one that lasts an
// hour, since it is cut only where it meets the days asked for.
#pragma once

#include <vector>

#include "core/tracking/day_clock.h"

namespace tikra::tracking {

// [start, end); a span with end == start lies on the day of its start.
struct Span {
  Ms start = 0;
  Ms end = 0;
};

struct Piece {
  std::size_t item = 0;  // index of the span it was cut from
  double top = 0;        // position of its start (day_clock.h)
  double bottom = 0;     // position of its end; never above `top`
  Ms ms = 0;             // time it covers of the day
  bool before = false;   // the span began on an earlier day
  bool after = false;    // and goes on after this day
  int lane = 0;
  int lanes = 1;
};

// One list of pieces per frame (frames consecutive, as dayFrames makes them), each in the order
// of the spans.
std::vector<std::vector<Piece>> splitIntoDays(const std::vector<Span>& spans,
                                              const std::vector<DayFrame>& frames);

// Sorts one day's pieces by start, then end (whole minutes: the start rounded down, the end up)
// and lays overlapping ones side by side. A group of pieces ends where a piece starts at or after
// the latest end so far; within it each piece takes the first lane whose last end is at or before
// its start, or a new one, and every piece of the group learns how many lanes the group has.
void assignLanes(std::vector<Piece>& pieces);

}  // namespace tikra::tracking
