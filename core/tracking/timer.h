// The running timer: starting it, stopping it into an entry, restarting from an entry, taking a
// break out of it, and cutting it where a blocked area begins.
// Operations follow core/masterdata/context.h: every check inside one tracker.change() before
// anything changes, so a refusal (tikra::UserError with an `errors.*` key) leaves the state as it
// was; hook events after the change; an Outcome with the notice to show. `language` formats the
// times that refusals and notices show.
// A stopped timer always leaves an entry of at least 1000 ms, and never one that runs into a
// blocked area: the stop moves back to the start of the first occurrence after the timer's start.
#pragma once

#include <optional>
#include <string_view>

#include "core/masterdata/context.h"

namespace tikra::tracking {

using masterdata::Context;
using masterdata::Notice;
using masterdata::Outcome;

// `request`: a note string, or {note, activityId, billable}. Starts on the selected project.
// errors.textTooLong (a note over 250 characters), errors.projectRequired, timerAlreadyRunning,
// timerOnBlockedArea {end}, then the refusals of resolveActivityForProject (archived activities
// refused).
Outcome<model::ActiveTimer> startTimer(Context& ctx, const model::Json& request,
                                       std::string_view language);

// Stops at `stoppedAt`, or now. errors.noTimerRunning; errors.invalidTimerStop when a given stop
// is not a finite time after the start and within limits::kLatestInstant. The entry's project
// becomes the selected one.
Outcome<model::Entry> stopTimer(Context& ctx, std::optional<double> stoppedAt);

// errors.entryNotFound, timerAlreadyRunning, projectNotFound, timerOnBlockedArea, and the
// activity refusals (an archived activity cannot be restarted).
Outcome<model::ActiveTimer> restartEntry(Context& ctx, std::string_view entryId,
                                         std::string_view language);

struct BreakSubtracted {
  model::Entry entry;
  model::ActiveTimer timer;
};
// One step: the timer stops at `gapStartedAt` and a new one with the same project, activity,
// note and billable flag starts now, so the time away is not recorded. The activity is kept even
// if it was archived meanwhile: the same work goes on. Refusals as stopTimer (also for a gap
// start after now), and errors.timerOnBlockedArea when now lies in a blocked area.
Outcome<BreakSubtracted> subtractBreak(Context& ctx, double gapStartedAt,
                                       std::string_view language);

// Stops a timer that has run into a blocked area at the start of the first occurrence after its
// start, with the notice blockedArea.timerStopped {time}. Answers nullopt (and no notice) when
// no timer runs or it has not reached an area.
Outcome<std::optional<model::Entry>> enforceBlockedAreas(Context& ctx, std::string_view language);

}  // namespace tikra::tracking
