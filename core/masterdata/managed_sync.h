// Taking over the master data a team source delivers. Delivered records are matched by id and
// marked `managed`; the source decides names, structure and status, the user keeps what is
// personal (customer address, e-mail and number; project colour, default activity and budget;
// rates and billable flags only with `keepRates`). Managed records the source no longer delivers
// are archived (projects, activities) or removed when nothing refers to them (customers). The
// scope becomes `mixed` so both shared and project activities of the source are offered.
// Delivered records without a string id or a string name are ignored; a blank name reads as the
// default name, as on loading.
#pragma once

#include "core/masterdata/context.h"
#include "core/model/normalize.h"

namespace tikra::masterdata {

struct SyncCounts {
  int added = 0;
  int updated = 0;
  int archived = 0;  // managed projects and activities archived because they were not delivered
};

// `delivered`: {customers: [{id, name}], projects: [{id, name, customerId, status}],
// activities: [{id, projectId, name, status}]}; status "archived" archives the record. Names in
// `changes` the entries whose activity it clears.
SyncCounts applyManagedMasterData(model::State& state, const model::Json& delivered, bool keepRates,
                                  model::Ms now, store::Changes& changes,
                                  const model::DefaultNames& names = {});

Outcome<SyncCounts> syncManagedMasterData(Context& ctx, const model::Json& delivered,
                                          bool keepRates, const model::DefaultNames& names = {});

}  // namespace tikra::masterdata
