// The `filter` argument of the commands that list or evaluate entries across projects:
// {period: "today"|"week"|"month"|"quarter"|"year"|"all"|"custom", from?, to? ("YYYY-MM-DD",
// custom only), project: "all"|id, customer: "all"|"none"|id, activity: "all"|"none"|id,
// status: "all"|"open"|"invoiced", search} (core/tracking/timesheet_view.h). `search` is read
// only where the command searches.
#pragma once

#include "core/tracking/timesheet_view.h"
#include "host/bridge/dispatcher.h"

namespace tikra::commands {

enum class FilterSearch { Read, Absent };

tracking::TimesheetFilter entryFilterArg(const bridge::Call& call, FilterSearch search);

}  // namespace tikra::commands
