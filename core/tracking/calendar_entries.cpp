/*
 * Each operation reads the state once to work out the new entry's fields, then hands them to
 * addEntry or updateEntry outside that read. The activity comes from keptActivity, which keeps a
 * still-usable activity and otherwise falls back to followingActivity. Copies take their start
 * from copyStart and are moved past blocked areas by nextFreeStart.
 */
#include "core/tracking/calendar_entries.h"

#include "core/masterdata/queries.h"
#include "core/model/time_units.h"
#include "core/tracking/blocked_queries.h"
#include "core/tracking/entries.h"
#include "core/tracking/entry_lookup.h"
#include "core/tracking/local_time.h"

namespace tikra::tracking {
namespace {

model::Json activityJson(const std::optional<std::string>& activityId) {
  // A missing activity becomes a JSON null, so changeEntryProject always sends the activityId
  // field.
  return activityId ? model::Json(*activityId) : model::Json();
}

// The same clock time `days` days away; the seconds within the minute stay as they were.
Ms sameClockTime(Ms start, int days) {
  // The double modulo keeps the offset between 0 and 59 999 ms even for a start before the epoch.
  // For example, −1 ms gives (−1 + 60 000) % 60 000 = 59 999.
  const Ms seconds = ((start % model::kMinuteMs) + model::kMinuteMs) % model::kMinuteMs;
  // The day and the minute are taken in local time, so across a clock change the copy keeps its
  // clock time instead of moving exactly 24 hours.
  return localInstant(localDayOf(start) + std::chrono::days{days}, localMinuteOfDay(start)) +
         seconds;
}

Ms copyStart(const model::Entry& source, CopyPlace place) {
  switch (place) {
    case CopyPlace::NextFree:
      // NextFree starts the copy right where the source ends.
      return source.startTime + source.durationMs;
    case CopyPlace::PreviousDay:
      return sameClockTime(source.startTime, -1);
    case CopyPlace::NextDay:
      return sameClockTime(source.startTime, 1);
  }
  // Reached only for a value outside the three places.
  return source.startTime;
}

// The activity to keep for `projectId`: the given one while the project may use it, else the
// project's following activity.
std::optional<std::string> keptActivity(const model::State& state,
                                        const std::optional<std::string>& activityId,
                                        std::string_view projectId, std::string_view language) {
  if (activityId) {
    const auto* activity = masterdata::findActivity(state, *activityId);
    // An unknown id, or one the target project may not use, falls through to the following
    // activity, which may be none.
    if (activity && masterdata::usableActivity(state, *activity, projectId)) return activity->id;
  }
  return masterdata::followingActivity(state, projectId, language);
}

}  // namespace

Outcome<model::Entry> drawEntry(Context& ctx, std::string_view projectId, double startTime,
                                double durationMs, std::string_view language) {
  const auto activity = ctx.tracker.read([&](const model::State& state) {
    return masterdata::followingActivity(state, projectId, language);
  });
  model::Json fields{
      {"projectId", projectId}, {"startTime", startTime}, {"durationMs", durationMs}, {"note", ""}};
  // Without a following activity the field is left out. billable is never set here.
  if (activity) fields["activityId"] = *activity;
  return addEntry(ctx, fields, language);
}

Outcome<model::Entry> duplicateEntry(Context& ctx, std::string_view entryId, CopyPlace place,
                                     std::string_view language) {
  const auto fields = ctx.tracker.read([&](const model::State& state) {
    const auto& source = requireEntry(state, entryId);
    // The free check uses the source's duration. If nextFreeStart gives up after its jumps,
    // addEntry refuses the copy that is still blocked.
    const Ms start = nextFreeStart(state.blockedAreas, copyStart(source, place), source.durationMs);
    model::Json copy{{"projectId", source.projectId},
                     {"startTime", start},
                     {"durationMs", source.durationMs},
                     {"note", source.note},
                     {"billable", source.billable}};
    if (const auto activity = keptActivity(state, source.activityId, source.projectId, language)) {
      copy["activityId"] = *activity;
    }
    return copy;
  });
  // The fields are stored outside the read, where addEntry checks them again against the current
  // state.
  return addEntry(ctx, fields, language);
}

Outcome<model::Entry> changeEntryProject(Context& ctx, std::string_view entryId,
                                         std::string_view projectId, std::string_view language) {
  const auto activity = ctx.tracker.read([&](const model::State& state) {
    const auto& entry = requireEntry(state, entryId);
    return keptActivity(state, entry.activityId, projectId, language);
  });
  return updateEntry(ctx, entryId,
                     {{"projectId", projectId}, {"activityId", activityJson(activity)}}, language);
}

}  // namespace tikra::tracking
