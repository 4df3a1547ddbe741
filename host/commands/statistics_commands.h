// Statistics and budget status of the page's workspace (serial queue; both only read).
//   statistics_view {filter} → {workspaceHasData, activityFilter, activityChoices, figures,
//       projectsByTime, projectsByOpenValue, customersByTime, activitiesByTime,
//       customersByRevenue, warnings, bucketSize, trend}  (core/tracking/statistics.h)
//     filter: host/commands/entry_filter_arg.h, without `search`
//     figures: {trackedMs, openMs, notBillableMs, invoicedMs, openValue, invoicedNet, rowCount,
//       invoiceCount}
//     top lists: [{key, name, value, share}]; warnings: {withoutRate, withoutCustomer,
//     openBillable, openBillableValue}; bucketSize: "hour"|"day"|"week"|"month"|"year";
//     trend: [{start, end, label, trackedMs, openMs, invoicedMs, revenue}]
//     activityChoices as timesheet_view gives them (host/commands/timesheet_commands.h)
//   projects_budget_status {ids: [id] (at most 50)} → {statuses: [{projectId, status}]}
//     status: {unit, period, amount, consumed, remaining, ratio, pct, fillPct, status,
//     needsRate} (core/tracking/budget_status.h), or null for an unknown project or one
//     without budget; in the order of `ids`.
#pragma once

#include "core/plugins/hook_bus.h"
#include "host/bridge/dispatcher.h"
#include "host/commands/core_commands.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

void registerStatisticsCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                                plugins::HookBus& hooks, Clock now = systemClock);

}  // namespace tikra::commands
