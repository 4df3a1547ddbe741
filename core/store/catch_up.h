// Taking another writer's parts into a live document: the parts named (all(): everything) are
// read from the stored document and replace the document's own, as loading the whole stored
// document would give them; the parts not named must already be the same in both. A record goes
// back to its stored place: right after the record that precedes it in the stored collection.
// The parts are read before anything changes, so a read that fails leaves the document as it
// was. Only when a record's place cannot be found (the two disagree on a part that was not
// named) is the whole stored document read, and taken instead.
#pragma once

#include "core/model/state.h"
#include "core/store/changes.h"
#include "core/store/live_document.h"

namespace tikra::store {

void takeStoredParts(model::State& state, const Changes& parts, StoredState& stored);

}  // namespace tikra::store
