// Commands of the calendar on the page's workspace (all on the serial queue). Times are epoch ms
// numbers, dates local "YYYY-MM-DD"; filters are `customerId` ("all", "none" or an id) and
// `projectId` ("all" or an id). Changes answer with the notice the main view shows; refusals are
// the core's UserErrors ({error: "errors.*", params, message}); a missing or mistyped argument
// is a bridge error.
//
// Views
//   calendar_range {from: date, days: 1…42, customerId, projectId} →
//     {days: [{date, start, end, clock: [[position, elapsed]…], totalMs,
//              entries: [{item, top, bottom, lane, lanes, before, after}],
//              blocked: [{item, top, bottom, before, after}]}],
//      entries: [{id (null for the running timer), live, projectId, activityId, activityName,
//                 startTime, durationMs, note, billable, invoiced, managed}],
//      occurrences: [{areaId, date, start, end, locked, label, series}],
//      areas: [the stored areas of the occurrences],
//      totalMs}
//     Positions and the clock are those of core/tracking/day_clock.h (minutes of the day's
//     column; [position, elapsed minutes] breakpoints); `item` indexes `entries` or
//     `occurrences`; pieces of a day's entries come sorted by start, then end.
//   calendar_year {year, customerId, projectId} → {days: [{date, totalMs, projects:
//       [{projectId, ms}] largest first}] (days with time only), totalMs}
//   calendar_locate {entryIds: [string]} → {startTime: the earliest start of those that exist,
//       or null}
// Entries
//   entry_draw {projectId, startTime, durationMs} → {entry, notice}   the project's following
//       activity and billable default, no note
//   entry_duplicate {entryId, place: "next"|"previousDay"|"nextDay"} → {entry, notice}
//   entry_change_project {entryId, projectId} → {entry, notice}
//   entry_fit_plan {entryId, otherIds?} → {shortened, split, removed, locked}   nothing changes
//   entry_fit {entryId, otherIds?} → {updated: [id], created: [id], removed: [id], locked: [id],
//       notice}   (`notice.type` "info" when invoiced entries were left as they were)
#pragma once

#include "core/plugins/hook_bus.h"
#include "host/bridge/dispatcher.h"
#include "host/commands/core_commands.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

void registerCalendarCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                              plugins::HookBus& hooks, Clock now = systemClock);

}  // namespace tikra::commands
