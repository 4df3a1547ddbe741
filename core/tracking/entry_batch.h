// Changing or removing many entries at once (the timesheet's and the entries list's selection),
// under the contract of core/masterdata/context.h. Invoiced entries are never touched: they, and
// ids that name no entry, are counted as skipped. Anything that refuses the batch refuses all of
// it before a single entry changes.
#pragma once

#include <string>
#include <vector>

#include "core/masterdata/context.h"

namespace tikra::tracking {

using masterdata::Context;
using masterdata::Outcome;

struct BatchResult {
  std::vector<model::Entry> changed;  // as they are now (removed: as they were), in stored order
  int skipped = 0;                    // distinct ids that changed nothing
};

// `patch`: projectId (a project id; absent, null or "" = unchanged), activityId (absent =
// unchanged; null or "" = none; else resolved against each entry's new project, archived
// allowed), billable (absent = unchanged). Moving to another project without an activity clears
// it. A patch with none of these changes nothing. errors.projectNotFound and the activity
// refusals, for the whole batch.
Outcome<BatchResult> batchUpdateEntries(Context& ctx, const std::vector<std::string>& entryIds,
                                        const model::Json& patch);

Outcome<BatchResult> batchDeleteEntries(Context& ctx, const std::vector<std::string>& entryIds);

}  // namespace tikra::tracking
