// The tracker operations that create and change blocked areas.
// Each runs inside one tracker.change(…, {"blockedAreas"}) and checks everything before it
// changes anything: a refusal throws tikra::UserError with its `errors.*` key and leaves the
// state as it was. Input members are checked against core/model/limits.h first (a start that is
// no time in the range is errors.blockedAreaInvalid; a label over 80 characters, an unknown
// repetition, weekday or date are refused rather than dropped). `now` stamps new identifiers and
// ends the running timer's time for the placement check. Placement: blocked areas only go on free
// time, so no entry, no running timer and no other area may touch a new or moved area (see
// blocked_placement.h). Occurrence dates are local "YYYY-MM-DD" dates; a time is {startTime,
// durationMs} in ms.
#pragma once

#include <string_view>

#include "core/model/state.h"
#include "core/store/tracker.h"

namespace tikra::tracking {

// `record`: {startTime, durationMs, label, locked, repeat}. Answers the area with a new
// `blocked` id and no exceptions. errors.blockedAreaInvalid, blockedAreaUntilBeforeStart, then
// the placement errors.
model::BlockedArea addBlockedArea(store::Tracker& tracker, const model::Json& record,
                                  model::Ms now);

// Merges `changes` (members of the stored record) into the area. errors.blockedAreaNotFound;
// errors.blockedAreaLocked unless the change only touches `locked`; then as addBlockedArea,
// except that a change of only `label` and `locked` is not checked for placement.
model::BlockedArea updateBlockedArea(store::Tracker& tracker, std::string_view id,
                                     const model::Json& changes, model::Ms now);
model::BlockedArea setBlockedAreaLocked(store::Tracker& tracker, std::string_view id, bool locked,
                                        model::Ms now);

// errors.blockedAreaNotFound, blockedAreaLocked.
void deleteBlockedArea(store::Tracker& tracker, std::string_view id);

// Gives one occurrence its own time. A one-off area is simply updated. For a series, `date`
// becomes an exception and a new unlocked one-off area with the series' label takes the time;
// it is placed as if the series were already excepted on that date. Answers the area that now
// holds the time. errors.blockedAreaNotFound, blockedAreaLocked, blockedAreaInvalid (also for a
// date that is not a calendar date), then the placement errors.
model::BlockedArea changeBlockedOccurrence(store::Tracker& tracker, std::string_view id,
                                           std::string_view date, const model::Json& time,
                                           model::Ms now);

// Removes one occurrence: an exception for a series, the whole area for a one-off area.
// errors.blockedAreaNotFound, blockedAreaLocked, blockedAreaInvalid (not a calendar date).
void deleteBlockedOccurrence(store::Tracker& tracker, std::string_view id, std::string_view date);

// Moves the occurrence of `date` to `time`, and the whole series with it (see
// blocked_series_move.h); a one-off area is simply updated. Answers the moved area. Errors as
// updateBlockedArea, and errors.blockedAreaInvalid for a start that is not a number.
model::BlockedArea moveBlockedSeries(store::Tracker& tracker, std::string_view id,
                                     std::string_view date, const model::Json& time, model::Ms now);

}  // namespace tikra::tracking
