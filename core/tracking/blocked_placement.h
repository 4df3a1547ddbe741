// The checks every blocked-area operation shares, as pure functions of the current state.
// Each throws tikra::UserError with its `errors.*` key and changes nothing, so an operation can
// run them all before it touches the state.
#pragma once

#include <string_view>
#include <vector>

#include "core/model/entry_times.h"
#include "core/model/state.h"

namespace tikra::tracking {

// The area an input record describes, normalised. errors.blockedAreaInvalid when normalisation
// drops it; errors.blockedAreaUntilBeforeStart when a series names a real end date before its
// first day (normalisation would silently make such a series endless).
model::BlockedArea readBlockedArea(const model::Json& record);

// The position of the area with `id`. errors.blockedAreaNotFound.
std::size_t blockedAreaIndex(const model::State& state, std::string_view id);

// errors.blockedAreaLocked when the area is locked.
void requireUnlocked(const model::BlockedArea& area);

// Blocked areas only go on free time: no entry and no running timer (from its start to `now`,
// at least 1 ms) may touch `area` (errors.blockedAreaOverlapsEntries with {count}), and none of
// `others` may overlap it (errors.blockedAreaOverlapsBlockedArea). `others` may contain `area`
// itself; areas with its id are skipped. `times`, when given, are the times of state.entries
// (the tracker's entryTimes()) and spare the walk over the entry records.
void checkPlacement(const model::State& state, const model::BlockedArea& area,
                    const std::vector<model::BlockedArea>& others, model::Ms now,
                    const model::EntryTimes* times = nullptr);

// The area with `id` after `changes` (members of the stored record; `id` is kept) are merged in
// and normalised. A locked area takes only a change of `locked`; the placement is checked unless
// nothing but `label` and `locked` differ, with `times` as for checkPlacement.
model::BlockedArea plannedUpdate(const model::State& state, std::string_view id,
                                 const model::Json& changes, model::Ms now,
                                 const model::EntryTimes* times = nullptr);

}  // namespace tikra::tracking
