// The timesheet: the entries of every project that pass its filters, newest first, with their
// count and total duration and the choices of its activity filter. The caller shows a window of
// them at a time, making rows (core/tracking/timesheet_row.h) only for what it shows.
// Filters:
//   period    today, this week, this month, all, or custom days (core/tracking/period.h)
//   project   "all" or a project id
//   customer  "all", "none" (entries of projects without a customer) or a customer id
//   activity  "all", "none" (no activity, or one that no longer fits) or an activity id; one
//             the choices no longer offer falls back to "all"
//   status    all, open (not invoiced) or invoiced
//   search    core/tracking/timesheet_search.h
// Activity choices: with every project, all activities, each with its project's name (shared
// ones with the text of common.global); with one project, its own and the shared ones. Active
// ones before archived ones, then by that project name and by name in the language's collation.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/state.h"
#include "core/tracking/period.h"
#include "core/tracking/timesheet_row.h"

namespace tikra::tracking {

enum class StatusFilter { All, Open, Invoiced };
std::optional<StatusFilter> parseStatusFilter(std::string_view text);

struct TimesheetFilter {
  std::optional<Period> period = Period::Month;  // nullopt: the custom days below
  std::string firstDay;                          // "YYYY-MM-DD"
  std::string lastDay;
  std::string project = "all";
  std::string customer = "all";
  std::string activity = "all";
  StatusFilter status = StatusFilter::All;
  std::string search;
};

struct ActivityChoice {
  const model::Activity* activity = nullptr;
  std::string projectName;  // of the activity's project, or the text of common.global
};

struct TimesheetView {
  std::vector<const model::Entry*> entries;  // newest first; equal starts in stored order
  model::Ms totalMs = 0;
  std::size_t selectable = 0;  // entries that are not invoiced
  std::string activityFilter;  // the filter in effect
  std::vector<ActivityChoice> activityChoices;
};

// The instants the filter's period covers around `now`; nullopt for no limit (all, or custom days
// whose first day is no real date).
std::optional<TimeSpan> filterSpan(const TimesheetFilter& filter, model::Ms now);

// The activity choices for the project filter and the activity filter in effect among them.
struct ActivityFilter {
  std::string effective;
  std::vector<ActivityChoice> choices;
};
ActivityFilter activityFilterOf(const model::State& state, const TimesheetFilter& filter,
                                std::string_view language);

// Calls `visit` with each entry of `state`, in stored order, that starts within `span` (nullopt:
// no limit) and passes the filter's project, customer, status and search, with `activity` the
// activity filter in effect. `rows` must be made of `state`.
void forEachFilteredEntry(const model::State& state, const TimesheetRows& rows,
                          const TimesheetFilter& filter, const std::string& activity,
                          const std::optional<TimeSpan>& span,
                          const std::function<void(const model::Entry&)>& visit);

// Pointers point into `state`, valid while it is unchanged; `rows` must be made of it. `now`
// places today, this week and this month in local time.
TimesheetView timesheetView(const model::State& state, const TimesheetRows& rows,
                            const TimesheetFilter& filter, model::Ms now,
                            std::string_view language);

}  // namespace tikra::tracking
