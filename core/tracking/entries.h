// Operations on single time entries, under the contract of core/masterdata/context.h.
// An invoiced entry is locked: nothing here changes or removes it (errors.entryInvoicedLocked);
// only billing sets and clears the flag, and clearOrphanInvoiceFlag repairs an entry whose
// invoice is gone. Entries never touch a blocked area. `language` formats the times a refusal
// shows.
#pragma once

#include <string_view>

#include "core/masterdata/context.h"

namespace tikra::tracking {

using masterdata::Context;
using masterdata::Outcome;

// `fields`: {projectId, activityId, startTime, durationMs, note, billable}. First the limits of
// core/model/limits.h: errors.textTooLong (a note over 500 characters), invalidDateTime,
// dateOutOfRange, invalidDuration (missing or not above 0), durationTooLong; then
// errors.projectNotFound, the activity refusals (archived refused), entryOnBlockedArea {range}.
Outcome<model::Entry> addEntry(Context& ctx, const model::Json& fields, std::string_view language);

// `changes` may set projectId, activityId (resolved against the new project, archived allowed),
// startTime, durationMs, note (only a string counts; trimmed) and billable. Moving to another
// project without naming an activity clears the activity. Blocked areas are checked only when
// the time changes. The limits as for addEntry, then errors.entryNotFound, entryInvoicedLocked,
// projectNotFound, the activity refusals, entryOnBlockedArea.
Outcome<model::Entry> updateEntry(Context& ctx, std::string_view entryId,
                                  const model::Json& changes, std::string_view language);

// Answers the removed entry. errors.entryNotFound, entryInvoicedLocked.
Outcome<model::Entry> deleteEntry(Context& ctx, std::string_view entryId);

// Opens an entry whose invoice no longer exists. errors.entryNotFound; errors.entryInvoicedLocked
// while its invoice exists or an outside party holds the lock.
Outcome<model::Entry> clearOrphanInvoiceFlag(Context& ctx, std::string_view entryId);

}  // namespace tikra::tracking
