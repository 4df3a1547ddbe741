// The `filter` argument of the commands that list or evaluate entries across projects:
// {period, from?, to? ("YYYY-MM-DD", custom only), project: "all"|id,
// customer: "all"|"none"|id, activity: "all"|"none"|id, status: "all"|"open"|"invoiced",
// search} (core/tracking/timesheet_view.h).
//   Timesheet   period "today"|"week"|"month"|"all"|"custom", with `search`
//   Statistics  period as above or "quarter"|"year", without `search`
#pragma once

#include "core/tracking/timesheet_view.h"
#include "host/bridge/dispatcher.h"

namespace tikra::commands {

enum class EntryFilterKind { Timesheet, Statistics };

tracking::TimesheetFilter entryFilterArg(const bridge::Call& call, EntryFilterKind kind);

}  // namespace tikra::commands
