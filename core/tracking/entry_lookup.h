// Finding the entry an operation names, and the lock every change of an entry respects.
#pragma once

#include <string_view>

#include "core/model/state.h"

namespace tikra::tracking {

// nullptr when no entry has the id.
model::Entry* findEntry(model::State& state, std::string_view id);
// errors.entryNotFound.
model::Entry& requireEntry(model::State& state, std::string_view id);
const model::Entry& requireEntry(const model::State& state, std::string_view id);
// errors.entryInvoicedLocked for an invoiced entry.
void requireOpen(const model::Entry& entry);

}  // namespace tikra::tracking
