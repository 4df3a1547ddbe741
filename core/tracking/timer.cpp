/*
 * Starts, stops, restarts and splits the workspace's single running timer, and stops it where a
 * blocked area begins. Each action reads the clock once and makes any new entry id before calling
 * tracker.change. Its callback runs all checks before editing the state, and the hook events are
 * emitted only after change returns. Every stop goes through plannedStop, which builds the entry
 * from the timer, and then applyStop, which adds that entry, selects its project and clears the
 * timer.
 */
#include "core/tracking/timer.h"

#include <algorithm>
#include <cmath>

#include "core/masterdata/queries.h"
#include "core/model/ids.h"
#include "core/model/limits.h"
#include "core/model/state_json.h"
#include "core/text/date_format.h"
#include "core/tracking/blocked_time.h"
#include "core/tracking/entry_values.h"
#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::tracking {
namespace {

// The shortest entry a stop makes: a stop before, at, or less than a second after the start still
// yields one second.
constexpr model::Ms kMinimumEntryMs = 1000;

// A restart also selects the entry's project, so it reports the selection as changed.
const store::Changes kStartChanged{"activeTimer", "selectedProjectId"};

// A stop adds the entry named `entryId`.
store::Changes stopChanged(const std::string& entryId) {
  // record names the one entry that is added, on top of the timer and selection that every stop
  // changes.
  return store::Changes{"activeTimer", "selectedProjectId"}.record("entries", entryId);
}

const model::ActiveTimer& requireTimer(const model::State& state) {
  if (!state.activeTimer) throw UserError("errors.noTimerRunning");
  return *state.activeTimer;
}

model::Ms stopTime(const model::ActiveTimer& timer, std::optional<double> stoppedAt,
                   model::Ms now) {
  if (!stoppedAt) return now;
  // The requested stop is rounded with js::round. It must then be finite, strictly after the
  // timer's start and no later than limits::kLatestInstant; NaN fails the isfinite test.
  const double stop = js::round(*stoppedAt);
  if (!std::isfinite(stop) || stop <= static_cast<double>(timer.startedAt) ||
      stop > static_cast<double>(limits::kLatestInstant)) {
    throw UserError("errors.invalidTimerStop");
  }
  return static_cast<model::Ms>(stop);
}

// The entry `entryId` the running timer becomes when stopped at `stoppedAt` (or now); changes
// nothing.
model::Entry plannedStop(const model::State& state, std::optional<double> stoppedAt, model::Ms now,
                         const std::string& entryId) {
  const auto& timer = requireTimer(state);
  model::Ms stop = stopTime(timer, stoppedAt, now);
  // A blocked area between start and stop ends the entry at the cut instead. createdAt below takes
  // the same stop, cut or not.
  if (const auto cut = blockedCut(state.blockedAreas, timer.startedAt, stop)) stop = *cut;
  model::Entry entry;
  entry.id = entryId;
  entry.projectId = timer.projectId;
  entry.activityId = timer.activityId;
  entry.startTime = timer.startedAt;
  // For example, a start at 10000 and a stop at 10400 gives 400 ms, which is raised to 1000.
  entry.durationMs = std::max(kMinimumEntryMs, stop - timer.startedAt);
  entry.note = timer.note;
  entry.billable = timer.billable;
  entry.createdAt = stop;
  return entry;
}

void applyStop(model::State& state, const model::Entry& entry) {
  state.entries.push_back(entry);
  // Selecting the stopped entry's project lets a later startTimer, which requires a selected
  // project, go on with it.
  state.selectedProjectId = entry.projectId;
  state.activeTimer.reset();
}

const model::Project& requireSelectedProject(const model::State& state) {
  const auto* project =
      state.selectedProjectId ? masterdata::findProject(state, *state.selectedProjectId) : nullptr;
  if (!project) throw UserError("errors.projectRequired");
  return *project;
}

void requireNoTimer(const model::State& state) {
  if (state.activeTimer) throw UserError("errors.timerAlreadyRunning");
}

}  // namespace

Outcome<model::ActiveTimer> startTimer(Context& ctx, const model::Json& request,
                                       std::string_view language) {
  const auto now = ctx.now();
  // The request is either the note itself as a string or an object with a "note" member. The
  // note's limits are checked before the change, and the callback finds the note again in its own
  // captured copy of the request.
  const model::Json* note = request.is_string() ? &request : memberOf(request, "note");
  if (note) limits::checkMember(limits::Record::Timer, "note", *note);
  const auto timer = ctx.tracker.change(
      [now, request, language = std::string(language)](model::State& state) {
        const model::Json* noteValue = request.is_string() ? &request : memberOf(request, "note");
        const auto& project = requireSelectedProject(state);
        requireNoTimer(state);
        requireFreeToStart(state.blockedAreas, now, language);
        model::ActiveTimer started;
        started.projectId = project.id;
        started.activityId = masterdata::resolveActivityForProject(
            state, readActivityId(memberOf(request, "activityId")), project.id, false);
        started.startedAt = now;
        started.note = readNote(noteValue);
        started.billable = readBillable(
            memberOf(request, "billable"),
            masterdata::getBillableDefault(state, project.id, started.activityId.value_or("")));
        state.activeTimer = started;
        return started;
      },
      {"activeTimer"});
  ctx.hooks.emit("timer:started", {{"timer", model::toJson(timer)}}, now);
  return {timer, {"timer.notices.started"}};
}

Outcome<model::Entry> stopTimer(Context& ctx, std::optional<double> stoppedAt) {
  const auto now = ctx.now();
  // The id is made outside the callback so that the changes passed to change can name the new
  // entry.
  const auto entryId = model::createId("entry", now);
  const auto entry = ctx.tracker.change(
      [stoppedAt, now, entryId](model::State& state) {
        auto made = plannedStop(state, stoppedAt, now, entryId);
        applyStop(state, made);
        return made;
      },
      stopChanged(entryId));
  ctx.hooks.emit("timer:stopped", {{"entry", model::toJson(entry)}}, now);
  return {entry, {"timer.notices.stopped"}};
}

Outcome<model::ActiveTimer> restartEntry(Context& ctx, std::string_view entryId,
                                         std::string_view language) {
  const auto now = ctx.now();
  const auto timer = ctx.tracker.change(
      [now, entryId = std::string(entryId), language = std::string(language)](model::State& state) {
        // The running timer copies project, note and billable from the entry. The activity is
        // resolved again for the project, and the project becomes the selected one.
        const auto found = std::find_if(state.entries.begin(), state.entries.end(),
                                        [&](const model::Entry& e) { return e.id == entryId; });
        if (found == state.entries.end()) throw UserError("errors.entryNotFound");
        requireNoTimer(state);
        const auto& project = masterdata::requireProject(state, found->projectId);
        requireFreeToStart(state.blockedAreas, now, language);
        model::ActiveTimer started;
        started.projectId = project.id;
        started.activityId = masterdata::resolveActivityForProject(
            state, found->activityId.value_or(""), project.id, false);
        started.startedAt = now;
        started.note = found->note;
        started.billable = found->billable;
        state.activeTimer = started;
        state.selectedProjectId = project.id;
        return started;
      },
      kStartChanged);
  ctx.hooks.emit("timer:started",
                 {{"timer", model::toJson(timer)}, {"restartedFromEntryId", std::string(entryId)}},
                 now);
  return {timer, {"timer.notices.restarted"}};
}

Outcome<BreakSubtracted> subtractBreak(Context& ctx, double gapStartedAt,
                                       std::string_view language) {
  const auto now = ctx.now();
  const auto entryId = model::createId("entry", now);
  const auto done = ctx.tracker.change(
      [gapStartedAt, now, entryId, language = std::string(language)](model::State& state) {
        // The new timer starts now, so a gap that has not begun yet would overlap it.
        if (gapStartedAt > static_cast<double>(now)) throw UserError("errors.invalidTimerStop");
        BreakSubtracted subtracted;
        // Stops the timer at the gap's start, and plannedStop refuses a gap that does not lie
        // after the timer's start. The time from the gap to now goes into no entry.
        subtracted.entry = plannedStop(state, gapStartedAt, now, entryId);
        requireFreeToStart(state.blockedAreas, now, language);
        // Copied before applyStop clears activeTimer; the new timer keeps project, activity, note
        // and billable and only its start moves to now.
        subtracted.timer = *state.activeTimer;
        subtracted.timer.startedAt = now;
        applyStop(state, subtracted.entry);
        state.activeTimer = subtracted.timer;
        return subtracted;
      },
      stopChanged(entryId));
  // Two events are emitted: first the stop, then the start of the timer that continues.
  ctx.hooks.emit("timer:stopped", {{"entry", model::toJson(done.entry)}}, now);
  ctx.hooks.emit("timer:started", {{"timer", model::toJson(done.timer)}}, now);
  return {done, {"timer.notices.breakSubtracted"}};
}

Outcome<std::optional<model::Entry>> enforceBlockedAreas(Context& ctx, std::string_view language) {
  const auto now = ctx.now();
  const auto cutOf = [now](const model::State& state) -> std::optional<model::Ms> {
    // A timer that starts at or after now cannot have run into a blocked area yet.
    if (!state.activeTimer || now <= state.activeTimer->startedAt) return std::nullopt;
    return blockedCut(state.blockedAreas, state.activeTimer->startedAt, now);
  };
  // Most ticks find nothing to do; they must not cost a write.
  if (!ctx.tracker.read(cutOf)) return {std::nullopt, {}};
  const auto entryId = model::createId("entry", now);
  const auto stopped = ctx.tracker.change(
      [cutOf, now,
       entryId](model::State& state) -> std::optional<std::pair<model::Entry, model::Ms>> {
        // The cut is looked up again on the state that change passes in. If it no longer applies,
        // nothing is stopped and no event is emitted.
        const auto due = cutOf(state);
        if (!due) return std::nullopt;
        // The cut is passed as the requested stop, so the entry ends where the blocked area
        // begins. The cut is also returned for the notice.
        auto stopEntry = plannedStop(state, static_cast<double>(*due), now, entryId);
        applyStop(state, stopEntry);
        return std::pair(std::move(stopEntry), *due);
      },
      stopChanged(entryId));
  if (!stopped) return {std::nullopt, {}};
  ctx.hooks.emit("timer:stopped", {{"entry", model::toJson(stopped->first)}}, now);
  // The notice shows the cut instant, not now, formatted in `language`.
  return {stopped->first,
          {"blockedArea.timerStopped", {{"time", text::formatTime(stopped->second, language)}}}};
}

}  // namespace tikra::tracking
