// Moving a whole series by way of one of its occurrences.
// The occurrence of `date` moves to `newStart` (on local day d′); the series shifts by the f days
// between `date` and d′: its first occurrence moves f days and takes the clock time of
// `newStart` (seconds 0), weekly weekdays turn by f (staying 0–6), and `until` and every
// exception move f days, so each keeps pointing at the same occurrence.
#pragma once

#include "core/model/state.h"
#include "core/tracking/local_time.h"

namespace tikra::tracking {

// The changes for updateBlockedArea: {startTime, durationMs, repeat, exceptions}, with
// `durationMs` taken as given. `series` must repeat. errors.blockedAreaInvalid when a moved date
// falls outside the years 0000–9999 that dates can be written in.
model::Json seriesMoveChanges(const model::BlockedArea& series, Day date, Ms newStart,
                              const model::Json& durationMs);

}  // namespace tikra::tracking
