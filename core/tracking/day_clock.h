// How the calendar lays out one local day: a column of clock time, 00:00 at the top and 24:00 at
// the bottom, 1440 minutes long, so the same clock time sits at the same height on every day and
// a series at 12:00 lines up across the week. A *position* is a minute of that column (a
// fraction where an instant has seconds). On most days a position is the time elapsed since
// midnight. On the two days a year the clock changes it cannot be, and this is decided here,
// once, for everything the calendar draws:
// - the clock skips an hour (23-hour day): positions follow the clock, so the skipped hour is a
//   stretch of the column no instant maps to, and something across it is drawn as tall as its
//   clock times say;
// - the clock repeats an hour (25-hour day): the column shows that hour once while two hours of
//   instants pass through it, so they are laid over it at half speed. Positions never go back,
//   nothing shrinks to nothing, and both ends of the repeated hour still read the clock.
// The mapping is a short list of breakpoints {position, elapsed}, linear between them; the page
// gets them with each day and turns positions back into instants with the same arithmetic.
#pragma once

#include <vector>

#include "core/tracking/local_time.h"

namespace tikra::tracking {

struct ClockPoint {
  double position = 0;  // minutes of the column, 0 … 1440
  double elapsed = 0;   // minutes since local midnight

  bool operator==(const ClockPoint&) const = default;
};

struct DayFrame {
  Day day;
  Ms start = 0;  // local midnight
  Ms end = 0;    // the next local midnight
  // From {0, 0} to {1440, minutes of the day}, positions and elapsed minutes never decreasing.
  std::vector<ClockPoint> clock;
};

// The frame of `day`; `end` saves the conversion when the caller knows the next midnight.
DayFrame dayFrame(Day day);
DayFrame dayFrame(Day day, Ms start, Ms end);

// Consecutive frames from `first` on.
std::vector<DayFrame> dayFrames(Day first, int count);

// The position of an instant, clamped to the day. An instant where the clock skips reads as the
// clock after the skip.
double positionAt(const DayFrame& frame, Ms instant);

// The instant at a position (clamped to 0 … 1440); a position inside a skipped hour is the
// moment the clock skipped.
Ms instantAt(const DayFrame& frame, double position);

}  // namespace tikra::tracking
