/*
 * Carries out the blocked-area operations on a store::Tracker. Each operation hands a lambda and
 * the changed area ids to tracker.change. Inside the lambda it finds the area by id, checks the
 * lock, and reuses readBlockedArea, checkPlacement and plannedUpdate. It writes to the state only
 * after those checks have passed. Identifiers are created from `now` before tracker.change runs.
 */
#include "core/tracking/blocked_operations.h"

#include <algorithm>

#include "core/model/ids.h"
#include "core/model/limits.h"
#include "core/tracking/blocked_placement.h"
#include "core/tracking/blocked_series_move.h"
#include "core/tracking/entry_values.h"
#include "core/tracking/local_time.h"
#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::tracking {
namespace {

store::Changes areaChanged(std::string_view id) {
  return store::Changes().record("blockedAreas", id);
}

// Only startTime and durationMs are taken from `time`; a missing member is merged as JSON null
// rather than left out, so normalisation sees it.
model::Json timeChanges(const model::Json& time) {
  model::Json changes = model::Json::object();
  for (const char* key : {"startTime", "durationMs"}) {
    const model::Json* value = memberOf(time, key);
    changes[key] = value ? *value : model::Json();
  }
  return changes;
}

Day occurrenceDay(std::string_view date) {
  const auto day = parseDate(date);
  // A date that does not parse as a calendar date is refused as an invalid area.
  if (!day) throw UserError("errors.blockedAreaInvalid");
  return *day;
}

Ms startOf(const model::Json& time) {
  const model::Json* start = memberOf(time, "startTime");
  // The start is checked against the blocked-area limits before it is read as a number and rounded
  // to whole milliseconds.
  limits::checkMember(limits::Record::BlockedArea, "startTime", start ? *start : model::Json());
  return static_cast<Ms>(js::round(js::toNumber(start)));
}

void addException(model::BlockedArea& series, std::string date) {
  auto& dates = series.exceptions;
  // Exceptions stay sorted and without duplicates, which the occurrence walk relies on for its
  // binary search; excepting the same date twice changes nothing.
  const auto at = std::lower_bound(dates.begin(), dates.end(), date);
  if (at == dates.end() || *at != date) dates.insert(at, std::move(date));
}

model::BlockedArea commitUpdate(store::Tracker& tracker, std::string_view id,
                                const model::Json& changes, model::Ms now) {
  return tracker.change(
      [&tracker, id = std::string(id), changes, now](model::State& state) {
        // plannedUpdate throws before anything is written; its result replaces the stored area at
        // the same position.
        auto result = plannedUpdate(state, id, changes, now, tracker.entryTimes());
        state.blockedAreas[blockedAreaIndex(state, id)] = result;
        return result;
      },
      areaChanged(id));
}

}  // namespace

model::BlockedArea addBlockedArea(store::Tracker& tracker, const model::Json& record,
                                  model::Ms now) {
  // Only the five known members are copied, and the id is always a fresh one, so any id in
  // `record` is ignored.
  model::Json stored = {{"id", model::createId("blocked", now)}};
  for (const char* key : {"startTime", "durationMs", "label", "locked", "repeat"}) {
    const model::Json* value = memberOf(record, key);
    if (value) stored[key] = *value;
  }
  // Limits are checked on the raw members before normalisation, so out-of-range values are refused
  // rather than dropped.
  limits::checkMembers(limits::Record::BlockedArea, stored);
  const model::BlockedArea area = readBlockedArea(stored);
  tracker.change(
      [&tracker, area, now](model::State& state) {
        // Placement is checked against the list before the new area is appended.
        checkPlacement(state, area, state.blockedAreas, now, tracker.entryTimes());
        state.blockedAreas.push_back(area);
      },
      areaChanged(area.id));
  return area;
}

model::BlockedArea updateBlockedArea(store::Tracker& tracker, std::string_view id,
                                     const model::Json& changes, model::Ms now) {
  return commitUpdate(tracker, id, changes, now);
}

model::BlockedArea setBlockedAreaLocked(store::Tracker& tracker, std::string_view id, bool locked,
                                        model::Ms now) {
  // This runs through the same merge as any update; plannedUpdate lets a locked area take a change
  // of `locked` alone, so this call can also unlock.
  return commitUpdate(tracker, id, {{"locked", locked}}, now);
}

void deleteBlockedArea(store::Tracker& tracker, std::string_view id) {
  tracker.change(
      [id = std::string(id)](model::State& state) {
        const std::size_t index = blockedAreaIndex(state, id);
        // A locked area cannot be deleted.
        requireUnlocked(state.blockedAreas[index]);
        state.blockedAreas.erase(state.blockedAreas.begin() + static_cast<std::ptrdiff_t>(index));
      },
      areaChanged(id));
}

// A single occurrence of a series becomes an area of its own, `newId`, and an exception of the
// series; a single area is simply moved.
model::BlockedArea changeBlockedOccurrence(store::Tracker& tracker, std::string_view id,
                                           std::string_view date, const model::Json& time,
                                           model::Ms now) {
  // The id is created once, before the lambda, because the change set passed alongside the lambda
  // must already name it.
  const auto newId = model::createId("blocked", now);
  return tracker.change(
      [&tracker, id = std::string(id), date = std::string(date), time, now,
       newId](model::State& state) {
        const std::size_t index = blockedAreaIndex(state, id);
        const model::BlockedArea& series = state.blockedAreas[index];
        // A one-off area just takes the new time, with the same lock and placement checks as an
        // update.
        if (!series.repeat) {
          auto result = plannedUpdate(state, id, timeChanges(time), now, tracker.entryTimes());
          state.blockedAreas[index] = result;
          return result;
        }
        requireUnlocked(series);
        const Day day = occurrenceDay(date);
        model::Json record = timeChanges(time);
        limits::checkMembers(limits::Record::BlockedArea, record);
        record["id"] = newId;
        record["label"] = series.label;
        // The record holds no `locked` or `repeat`, so the new area is a one-off; only the label
        // is copied from the series.
        auto result = readBlockedArea(record);
        // This works on a copy of the list. The exception is added there first, so the new area is
        // placed against the series without the replaced occurrence. The state is replaced only
        // after the check passes.
        std::vector<model::BlockedArea> areas = state.blockedAreas;
        addException(areas[index], dateText(day));
        checkPlacement(state, result, areas, now, tracker.entryTimes());
        areas.push_back(result);
        state.blockedAreas = std::move(areas);
        return result;
      },
      areaChanged(id).record("blockedAreas", newId));
}

void deleteBlockedOccurrence(store::Tracker& tracker, std::string_view id, std::string_view date) {
  tracker.change(
      [id = std::string(id), date = std::string(date)](model::State& state) {
        const std::size_t index = blockedAreaIndex(state, id);
        model::BlockedArea& area = state.blockedAreas[index];
        requireUnlocked(area);
        if (area.repeat) {
          // The date is parsed before addException runs, so a bad date throws with the list
          // untouched.
          addException(area, dateText(occurrenceDay(date)));
        } else {
          state.blockedAreas.erase(state.blockedAreas.begin() + static_cast<std::ptrdiff_t>(index));
        }
      },
      areaChanged(id));
}

model::BlockedArea moveBlockedSeries(store::Tracker& tracker, std::string_view id,
                                     std::string_view date, const model::Json& time,
                                     model::Ms now) {
  return tracker.change(
      [&tracker, id = std::string(id), date = std::string(date), time, now](model::State& state) {
        const std::size_t index = blockedAreaIndex(state, id);
        const model::BlockedArea& series = state.blockedAreas[index];
        model::Json changes = timeChanges(time);
        if (series.repeat) {
          requireUnlocked(series);
          // For a series, the changes come from seriesMoveChanges, using the chosen occurrence's
          // day and new start; durationMs may be null when `time` has none.
          changes =
              seriesMoveChanges(series, occurrenceDay(date), startOf(time), changes["durationMs"]);
        }
        // A one-off area takes `time` directly; the placement check runs inside plannedUpdate.
        auto result = plannedUpdate(state, id, changes, now, tracker.entryTimes());
        state.blockedAreas[index] = result;
        return result;
      },
      areaChanged(id));
}

}  // namespace tikra::tracking
