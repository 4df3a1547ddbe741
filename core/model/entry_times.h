// The start and end of every entry, in the order of the entries they were made from. A walk over
// all entries that asks only when each one runs reads 16 bytes per entry here instead of a whole
// entry record, a few hundred bytes apart in memory. They describe the entries they were made
// from only until those change; whoever keeps them must know when that happens.
#pragma once

#include <vector>

#include "core/model/state.h"

namespace tikra::model {

struct EntryTime {
  Ms start = 0;
  Ms end = 0;  // start + durationMs

  bool operator==(const EntryTime&) const = default;
};

using EntryTimes = std::vector<EntryTime>;

EntryTimes entryTimesOf(const std::vector<Entry>& entries);

}  // namespace tikra::model
