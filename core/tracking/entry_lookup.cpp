/*
 * Finds an entry by id with a linear scan that returns the first match, and turns a missing or
 * invoiced entry into the user errors that operations throw.
 */
#include "core/tracking/entry_lookup.h"

#include <algorithm>

#include "core/util/user_error.h"

namespace tikra::tracking {

model::Entry* findEntry(model::State& state, std::string_view id) {
  const auto found = std::find_if(state.entries.begin(), state.entries.end(),
                                  [id](const model::Entry& entry) { return entry.id == id; });
  return found == state.entries.end() ? nullptr : &*found;
}

model::Entry& requireEntry(model::State& state, std::string_view id) {
  auto* entry = findEntry(state, id);
  if (!entry) throw UserError("errors.entryNotFound");
  return *entry;
}

const model::Entry& requireEntry(const model::State& state, std::string_view id) {
  // Reuses the mutable lookup; the result is returned as a const reference, so the state is not
  // changed through it.
  return requireEntry(const_cast<model::State&>(state), id);
}

void requireOpen(const model::Entry& entry) {
  if (entry.invoiced) throw UserError("errors.entryInvoicedLocked");
}

}  // namespace tikra::tracking
