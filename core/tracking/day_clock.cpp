/*
 * Turns a local day into breakpoints and maps between instants and column positions with them.
 * clockOf compares the UTC offset at the day's first and last millisecond and, only when they
 * differ, bisects for the change and adds points for a skip or a repeat; positionAt and instantAt
 * then interpolate along that list in opposite directions.
 */
#include "core/tracking/day_clock.h"

#include <algorithm>
#include <cmath>

#include "core/model/time_units.h"

namespace tikra::tracking {
namespace {

constexpr double kMinute = static_cast<double>(model::kMinuteMs);
constexpr double kColumn = kMinutesPerDay;

// The first whole second after `from` at which the offset is no longer `before`; the offset at
// `to` is another one.
Ms changeInstant(Ms from, Ms to, std::int64_t before) {
  // Keeps the offset at lo equal to `before` and the offset at hi different, so the offset at `to`
  // must differ from `before`.
  std::int64_t lo = from / 1000;
  std::int64_t hi = to / 1000;
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (utcOffsetSeconds(mid * 1000) == before) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi * 1000;
}

std::vector<ClockPoint> clockOf(Ms start, Ms end) {
  const double length = static_cast<double>(end - start) / kMinute;
  const std::int64_t before = utcOffsetSeconds(start);
  // `end` is the next midnight, so end - 1 is the day's last millisecond.
  const std::int64_t after = utcOffsetSeconds(end - 1);
  if (before == after) return {{0, 0}, {kColumn, length}};
  const double change =
      static_cast<double>(changeInstant(start, end - 1, before) - start) / kMinute;
  const double shift = static_cast<double>(after - before) / 60.0;
  std::vector<ClockPoint> points{{0, 0}};
  const auto add = [&](double position, double elapsed) {
    const ClockPoint point{std::clamp(position, 0.0, kColumn), std::clamp(elapsed, 0.0, length)};
    if (point != points.back()) points.push_back(point);
  };
  if (shift > 0) {
    // Skip example: a 1380-minute day jumping 60 minutes at minute 120 gives {0,0}, {120,120},
    // {180,120}, {1440,1380}.
    add(change, change);
    add(change + shift, change);
  } else {
    const double repeated = -shift;
    // Repeat example: change 180 on a 1500-minute day gives {0,0}, {120,120}, {180,240},
    // {1440,1500}; the max with 0 covers a repeat starting within the first hour.
    const double from = std::max(0.0, change - repeated);
    add(from, from);
    add(change, change + repeated);
  }
  add(kColumn, length);
  return points;
}

}  // namespace

DayFrame dayFrame(Day day, Ms start, Ms end) {
  return {day, start, end, clockOf(start, end)};
}

DayFrame dayFrame(Day day) {
  return dayFrame(day, localInstant(day, 0), localInstant(day + std::chrono::days{1}, 0));
}

std::vector<DayFrame> dayFrames(Day first, int count) {
  std::vector<DayFrame> frames;
  if (count <= 0) return frames;
  frames.reserve(static_cast<std::size_t>(count));
  Ms start = localInstant(first, 0);
  for (int i = 0; i < count; ++i) {
    const Day day = first + std::chrono::days{i};
    const Ms end = localInstant(day + std::chrono::days{1}, 0);
    frames.push_back(dayFrame(day, start, end));
    start = end;
  }
  return frames;
}

double positionAt(const DayFrame& frame, Ms instant) {
  const auto& clock = frame.clock;
  const double elapsed =
      std::clamp(static_cast<double>(instant - frame.start) / kMinute, 0.0, clock.back().elapsed);
  // From the end, so an instant where the clock skipped takes the clock after the skip.
  for (std::size_t i = clock.size() - 1; i-- > 0;) {
    const ClockPoint& a = clock[i];
    const ClockPoint& b = clock[i + 1];
    // Passing over the flat segment sends elapsed 120 on that skip day to the segment from
    // {180,120}, so it reads 180.
    if (b.elapsed <= a.elapsed || elapsed < a.elapsed) continue;
    return a.position + (elapsed - a.elapsed) * (b.position - a.position) / (b.elapsed - a.elapsed);
  }
  return 0;
}

Ms instantAt(const DayFrame& frame, double position) {
  const auto& clock = frame.clock;
  const double p = std::clamp(position, 0.0, kColumn);
  double elapsed = clock.back().elapsed;
  for (std::size_t i = 0; i + 1 < clock.size(); ++i) {
    const ClockPoint& a = clock[i];
    const ClockPoint& b = clock[i + 1];
    // Position 150 on that skip day lies on {120,120} to {180,120} and gives elapsed 120, the
    // moment of the skip.
    if (b.position <= a.position || p > b.position) continue;
    elapsed = a.elapsed + (p - a.position) * (b.elapsed - a.elapsed) / (b.position - a.position);
    break;
  }
  return frame.start + std::llround(elapsed * kMinute);
}

}  // namespace tikra::tracking
