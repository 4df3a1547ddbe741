/*
 * Holds the checks shared by the blocked-area operations. readBlockedArea turns a record into a
 * normalised area. plannedUpdate merges changes into the stored record, then applies the lock rule
 * and the placement check. checkPlacement counts the entries and running timer that touch an area
 * before it looks for overlapping areas. Each throws UserError without changing state.
 */
#include "core/tracking/blocked_placement.h"

#include <algorithm>

#include "core/model/limits.h"
#include "core/model/local_date.h"
#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/tracking/blocked_queries.h"
#include "core/util/user_error.h"

namespace tikra::tracking {
namespace {

// Normalisation drops an `until` that is not a date as well as one before the first day; only
// the second is a mistake the user can have made through the dialog or by moving the series.
bool namesEndBeforeStart(const model::Json& record, const model::BlockedArea& area) {
  // Only a series whose normalised repeat has no `until` can have lost one, so only then is the
  // raw record asked whether it named a real date.
  if (!area.repeat || area.repeat->until) return false;
  const auto repeat = record.find("repeat");
  if (repeat == record.end() || !repeat->is_object()) return false;
  const auto until = repeat->find("until");
  return until != repeat->end() && until->is_string() &&
         model::isValidDate(until->get<std::string>());
}

int runningTimerTouches(const model::State& state, const model::BlockedArea& area, model::Ms now) {
  if (!state.activeTimer) return 0;
  const model::Ms startedAt = state.activeTimer->startedAt;
  // The timer counts from startedAt to now, lasting at least 1 ms, so a timer started at `now`
  // still occupies [now, now+1).
  return touchesArea(area, startedAt, std::max(now, startedAt + 1)) ? 1 : 0;
}

// The stored record without the members that never need a placement check.
model::Json placementOf(model::BlockedArea area) {
  // Label and lock are blanked on copies, so comparing the results tells whether anything besides
  // those two changed.
  area.label.clear();
  area.locked = false;
  return model::toJson(area);
}

}  // namespace

model::BlockedArea readBlockedArea(const model::Json& record) {
  auto area = model::normalizeBlockedArea(&record);
  if (!area) throw UserError("errors.blockedAreaInvalid");
  if (namesEndBeforeStart(record, *area)) throw UserError("errors.blockedAreaUntilBeforeStart");
  return *std::move(area);
}

std::size_t blockedAreaIndex(const model::State& state, std::string_view id) {
  for (std::size_t i = 0; i < state.blockedAreas.size(); ++i) {
    if (state.blockedAreas[i].id == id) return i;
  }
  throw UserError("errors.blockedAreaNotFound");
}

void requireUnlocked(const model::BlockedArea& area) {
  if (area.locked) throw UserError("errors.blockedAreaLocked");
}

void checkPlacement(const model::State& state, const model::BlockedArea& area,
                    const std::vector<model::BlockedArea>& others, model::Ms now,
                    const model::EntryTimes* times) {
  const std::size_t entries =
      times ? entryCountInArea(area, *times) : entriesInArea(area, state.entries).size();
  const auto covered = entries + static_cast<std::size_t>(runningTimerTouches(state, area, now));
  // Entries and the timer share one count; e.g. two entries plus a running timer give {count: 3}.
  if (covered > 0) throw UserError("errors.blockedAreaOverlapsEntries", {{"count", covered}});
  if (!areasOverlappingArea(area, others).empty()) {
    throw UserError("errors.blockedAreaOverlapsBlockedArea");
  }
}

model::BlockedArea plannedUpdate(const model::State& state, std::string_view id,
                                 const model::Json& changes, model::Ms now,
                                 const model::EntryTimes* times) {
  const model::BlockedArea& current = state.blockedAreas[blockedAreaIndex(state, id)];
  if (!changes.is_object()) throw UserError("errors.blockedAreaInvalid");
  limits::checkMembers(limits::Record::BlockedArea, changes);
  model::Json record = model::toJson(current);
  for (const auto& [key, value] : changes.items()) {
    // The stored id is kept even when `changes` names another.
    if (key != "id") record[key] = value;
  }
  if (current.locked) {
    model::Json relocked = record;
    relocked["locked"] = true;
    // The merged record, with `locked` forced back to true, must equal the stored one. For
    // example, {locked: false} passes and unlocks, while {locked: false, label: "x"} is refused.
    if (relocked != model::toJson(current)) throw UserError("errors.blockedAreaLocked");
  }
  model::BlockedArea updated = readBlockedArea(record);
  // The placement check is skipped when only label or lock differ.
  if (placementOf(updated) != placementOf(current)) {
    checkPlacement(state, updated, state.blockedAreas, now, times);
  }
  return updated;
}

}  // namespace tikra::tracking
