// The entry operations the calendar offers besides the form's, under the contract of
// core/masterdata/context.h. Each works out the entry's fields from the state, then stores it
// through addEntry or updateEntry, which check everything again (blocked areas, the lock of
// invoiced entries, the activity). Where nobody chose an activity, a new entry takes the
// project's following activity (masterdata::followingActivity): a default activity that was
// archived or belongs elsewhere is passed over instead of refusing the entry.
#pragma once

#include <string_view>

#include "core/masterdata/context.h"

namespace tikra::tracking {

using masterdata::Context;
using masterdata::Outcome;

// An entry drawn with the mouse: the project's following activity, its billable default, no
// note. Refusals as addEntry.
Outcome<model::Entry> drawEntry(Context& ctx, std::string_view projectId, double startTime,
                                double durationMs, std::string_view language);

enum class CopyPlace { NextFree, PreviousDay, NextDay };

// A copy with the source's project, note, billable flag and duration; its activity while that is
// still usable, else the project's following activity. It starts where the source ends (or at
// the same clock time a day earlier or later), moved forward past every blocked area it would
// touch (nextFreeStart). errors.entryNotFound, then the refusals of addEntry.
Outcome<model::Entry> duplicateEntry(Context& ctx, std::string_view entryId, CopyPlace place,
                                     std::string_view language);

// Moves the entry to another project, keeping its activity while the new project may use it,
// else taking the new project's following activity. Refusals as updateEntry.
Outcome<model::Entry> changeEntryProject(Context& ctx, std::string_view entryId,
                                         std::string_view projectId, std::string_view language);

}  // namespace tikra::tracking
