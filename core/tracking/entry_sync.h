// Entries owned by a team source, and entries an outside party has locked by billing them.
// Both run as one tracker change each and send no hook events (the team plugin that calls them
// reports its own result). Invoiced entries are never changed by a synchronisation.
#pragma once

#include <string>
#include <vector>

#include "core/masterdata/context.h"

namespace tikra::tracking {

using masterdata::Context;

struct ManagedSyncCounts {
  int added = 0;
  int updated = 0;
  int removed = 0;
  int locked = 0;  // invoiced managed entries the source wanted changed or gone

  bool operator==(const ManagedSyncCounts&) const = default;
};

// Replaces the managed entries with the source's `list`. A usable record has a string `id`, the
// `projectId` of an existing project and finite `startTime` and `durationMs` (a negative
// duration reads as 0); its `activityId` is kept only when that activity exists and fits the
// project; `group` becomes `managedGroup`. Records that are not usable are ignored. Of several
// records with one id, the last counts. An id that a local (unmanaged) entry already holds is not
// taken: identifiers stay unique, and the local entry stays as it is.
ManagedSyncCounts syncManagedEntries(Context& ctx, const model::Json& list);

struct ExternalLockCounts {
  int locked = 0;
  int unlocked = 0;

  bool operator==(const ExternalLockCounts&) const = default;
};

// Entries named in `ids` that are open become invoiced with an external lock (no invoice id);
// entries holding an external lock that are no longer named are opened again.
ExternalLockCounts syncExternalLocks(Context& ctx, const std::vector<std::string>& ids);

}  // namespace tikra::tracking
