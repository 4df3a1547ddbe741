// What the calendar shows, as one answer per visible range: for the week and day views each day's
// frame (day_clock.h), its pieces of entries laid out in lanes and its pieces of blocked
// occurrences, its total and the total of the range; for the year view each day's tracked time,
// split by project. Entries pass the customer filter ("all", "none" = projects without a
// customer, or a customer id) and the project filter ("all" or a project id); a running timer
// shows as a live entry from its start to `now`, filtered like any other. Blocked occurrences
// are not filtered.
// It reads the state the caller holds (inside tracker.read()) in one pass over the entries, or
// over their times when the tracker has them, and walks only the days asked for.
#pragma once

#include <string>
#include <vector>

#include "core/model/entry_times.h"
#include "core/model/state.h"
#include "core/tracking/blocked_occurrences.h"
#include "core/tracking/day_segments.h"

namespace tikra::tracking {

struct CalendarFilter {
  std::string customer = "all";
  std::string project = "all";
};

// The longest range the week and day views ask for.
inline constexpr int kLongestCalendarRange = 42;

// An entry on the calendar; `entry` is nullptr for the running timer.
struct CalendarEntry {
  const model::Entry* entry = nullptr;
  Ms start = 0;
  Ms end = 0;
};

struct CalendarDay {
  DayFrame frame;
  std::vector<Piece> entries;  // Piece::item indexes CalendarRange::entries
  std::vector<Piece> blocked;  // Piece::item indexes CalendarRange::occurrences
  Ms totalMs = 0;              // the time of the entry pieces
};

struct CalendarRange {
  std::vector<CalendarEntry> entries;  // in stored order, the running timer last
  std::vector<Occurrence> occurrences;
  std::vector<CalendarDay> days;
  Ms totalMs = 0;
};

// `days` from 1 to kLongestCalendarRange; `times`, when given, are those of state.entries.
CalendarRange calendarRange(const model::State& state, Day first, int days,
                            const CalendarFilter& filter, Ms now,
                            const model::EntryTimes* times = nullptr);

struct ProjectTime {
  const model::Project* project = nullptr;
  Ms ms = 0;
};

struct YearDay {
  Day day;
  Ms totalMs = 0;
  std::vector<ProjectTime> projects;  // largest first
};

struct CalendarYear {
  std::vector<YearDay> days;  // every day of the year
  Ms totalMs = 0;
};

CalendarYear calendarYear(const model::State& state, int year, const CalendarFilter& filter,
                          Ms now, const model::EntryTimes* times = nullptr);

}  // namespace tikra::tracking
