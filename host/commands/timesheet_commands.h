// The timesheet's commands (serial queue). Changes to many entries at once are entries_update
// and entries_delete (host/commands/tracking_commands.h).
//   timesheet_view {filter, windows: [{offset, limit}]} → {count, totalMs, selectable,
//       activityFilter, activityChoices: [{id, name, projectName, shared, archived}],
//       windows: [{offset, rows: [row]}]}
//     `windows`: the parts of the list the page shows, at most 4 of at most 500 rows each; the
//     page never asks for the whole list. `count`, `totalMs`: rows and duration of the whole
//     list; `selectable`: its rows that are not invoiced; `activityFilter`: the one in effect
//     (one no longer offered falls back to "all"); `projectName` of a shared activity is the
//     text of common.global.
//   timesheet_range {filter, fromId?, toId?} → {rows: [{id, projectId}]}
//     the selectable rows from one row to the other (both included, in list order), or, without
//     ids, every selectable row of the list; empty when either row is not in the list.
//   timesheet_export_csv {filter} → the list as "tikranext-timesheet-<date>.csv", offered as
//       every download is (host/downloads/offered_file.h)
// filter: host/commands/entry_filter_arg.h, with `search`
// row: {entryId, projectId, startTime, durationMs, note, billable, invoiced, invoiceId,
//   projectName, customerId, customerName, activityId, activityName, activityArchived,
//   activityBillable, activityHourlyRate, hourlyRate, estimatedNetValue, hasBillingSetup}
//   (core/tracking/timesheet_row.h; ids and the customer's name null where there is none)
#pragma once

#include "core/plugins/hook_bus.h"
#include "host/bridge/dispatcher.h"
#include "host/commands/core_commands.h"
#include "host/downloads/offered_file.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

void registerTimesheetCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                               plugins::HookBus& hooks, host::Downloads downloads,
                               Clock now = systemClock);

}  // namespace tikra::commands
