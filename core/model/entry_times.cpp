/*
 * Copies each entry's start and its start plus duration, in entry order, reserving room once.
 */
#include "core/model/entry_times.h"

namespace tikra::model {

EntryTimes entryTimesOf(const std::vector<Entry>& entries) {
  EntryTimes times;
  times.reserve(entries.size());
  for (const Entry& entry : entries) {
    times.push_back({entry.startTime, entry.startTime + entry.durationMs});
  }
  return times;
}

}  // namespace tikra::model
