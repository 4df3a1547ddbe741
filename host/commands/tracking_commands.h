// Commands on the running timer, time entries and blocked areas of the page's workspace (all on
// the serial queue). Times are epoch ms numbers; "now" is the host clock (`now` below, which
// tests replace). Changes answer with the notice the main view shows, `notice: {key, params}`
// (texts already formatted for the interface language sit in `params`); refusals are the core's
// UserErrors ({error: "errors.*", params, message}); a missing or mistyped argument, or an
// unknown member of `changes`, is a bridge error.
//
// Records: `timer` {projectId, activityId, startedAt, note, billable}; `entry` as stored
// {id, projectId, activityId, startTime, durationMs, note, billable, createdAt, updatedAt,
// invoiced, invoiceId, externalLock?, managed?, managedGroup?}; `area` as stored {id, startTime,
// durationMs, label, locked, repeat: null | {freq, weekdays, until}, exceptions}.
//
// Timer
//   timer_get → {timer: null | timer + {projectName, activityName (null without one)}}
//   timer_start {note?, activityId?, billable?} → {timer, notice}     (the selected project;
//       `timer` as timer_get answers it)
//   timer_stop {stoppedAt?} → {entry, notice}
//   timer_subtract_break {gapStartedAt} → {entry, timer, notice}
//       one step: the timer stops at the gap start, and a new one with the same project,
//       note, activity and billable flag starts now
//   timer_restart_entry {entryId} → {timer, notice}                  (`timer` as timer_get's)
//   timer_enforce → {stopped: entry | null, notice: {key, params} | null}
//       a timer that ran into a blocked area is stopped at the area's start
// Entries
//   entry_add {projectId, activityId?, startTime, durationMs, note?, billable?} → {entry, notice}
//   entry_update {entryId, changes: {projectId?, activityId? (string|null), startTime?,
//       durationMs?, note?, billable?}} → {entry, notice}
//   entry_delete {entryId} → {entry, notice}
//   entries_delete {entryIds: [string]} → {deleted: [entryId], skipped, notice}
//   entries_update {entryIds: [string], patch: {projectId?, activityId? (string|null),
//       billable?}} → {updated: [entryId], skipped, notice (null when the patch names nothing)}
//       missing and invoiced entries are skipped and counted; a refusal refuses the whole batch
//   entry_clear_orphan_flag {entryId} → {entry, notice}
//   tracking_view {projectId?, period: "all"|"today"|"week"|"month",
//       activityFilter: "all"|"none"|<activity id>, onlyOpen: bool, from?, to?,
//       selectedIds?: [entryId], anchorId?} →
//     {projectId: string|null (absent argument: the selected project),
//      projectName: string|null,
//      from, count: the list's rows [from, to) are `rows` (by default all of them); `count`
//                   rows make the whole list,
//      rows: [{id, startTime, durationMs, note, sameAsPrevious, billable, invoiced, invoiceId,
//              activityId, activityName, activityArchived, managed}]   newest first (rows with
//            the same start in the order they are stored),
//      selectedIds: of the given ones, those still rows of the list and not invoiced,
//      anchorIndex: the row of the list that anchorId is, or null,
//      timer: null | {startedAt, note, activityId, activityName, billable, onProject,
//                     inFilter}   (onProject: it runs for this project, so the page shows the
//                     live row; inFilter: its time counts towards the filtered sum),
//      activityFilter: the filter in effect (one that no longer exists falls back to "all"),
//      activityOptions: [{id, name, archived}]   (active ones, plus archived ones entries use),
//      sums: {filteredMs, projectTotalMs}   without the live part: the page adds
//            now − timer.startedAt while it shows the live row,
//      empty: null | "project" | "onlyOpen" | "period",
//      filtersSet: bool}
// Blocked areas
//   blocked_areas_list {from, to} → {occurrences: [{areaId, date, start, end, locked, label,
//       series}], areas: [area]}   occurrences overlapping [from, to), sorted by start; `areas`
//       are the records they come from. The range may span at most 400 days.
//   blocked_area_add {area: {startTime, durationMs, label?, locked?, repeat?}} → {area, notice}
//   blocked_area_update {id, changes} → {area, notice}
//   blocked_area_lock {id, locked} → {area, notice}
//   blocked_area_delete {id} → {notice}
//   blocked_occurrence_change {id, date, startTime, durationMs} → {area, notice}
//   blocked_occurrence_delete {id, date} → {notice}
//   blocked_series_move {id, date, startTime, durationMs} → {area, notice}
// Hook events go to `hooks`.
#pragma once

#include <functional>

#include "core/model/state.h"
#include "core/plugins/hook_bus.h"
#include "host/bridge/dispatcher.h"
#include "host/commands/core_commands.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

using Clock = std::function<model::Ms()>;

// The system clock in epoch ms.
model::Ms systemClock();

void registerTrackingCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                              plugins::HookBus& hooks, Clock now = systemClock);

}  // namespace tikra::commands
