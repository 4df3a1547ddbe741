/*
 * Answers the three blocked-time questions through firstConflict and forEachOccurrence. The two
 * require functions look for an occurrence in a 1 ms window or in the entry's window, and they
 * throw a UserError carrying formatted times. blockedCut keeps the earliest later start it finds
 * across all areas.
 */
#include "core/tracking/blocked_time.h"

#include <algorithm>

#include "core/text/date_format.h"
#include "core/tracking/blocked_occurrences.h"
#include "core/tracking/blocked_queries.h"
#include "core/util/user_error.h"

namespace tikra::tracking {

void requireFreeToStart(const std::vector<model::BlockedArea>& areas, model::Ms now,
                        std::string_view language) {
  const auto conflict = firstConflict(areas, now, now + 1);
  if (!conflict) return;
  throw UserError("errors.timerOnBlockedArea",
                  {{"end", text::formatTime(conflict->end, language)}});
}

void requireFreeSpan(const std::vector<model::BlockedArea>& areas, model::Ms start,
                     model::Ms durationMs, std::string_view language) {
  // A zero duration is widened to 1 ms so firstConflict gets a non-empty window. An occurrence
  // that ends exactly at `start` still fails e > a and is not found.
  auto conflict = firstConflict(areas, start, start + std::max<model::Ms>(durationMs, 1));
  // Areas never overlap, so one that begins exactly at a zero-length entry is the only one there.
  if (conflict && durationMs == 0 && conflict->start == start) conflict.reset();
  if (!conflict) return;
  // The date is that of the occurrence's start only, even when the occurrence ends on a later day.
  const std::string range = text::formatDate(conflict->start, language) + ", " +
                            text::formatTime(conflict->start, language) + "\u2013" +
                            text::formatTime(conflict->end, language);
  throw UserError("errors.entryOnBlockedArea", {{"range", range}});
}

std::optional<model::Ms> blockedCut(const std::vector<model::BlockedArea>& areas,
                                    model::Ms startedAt, model::Ms stop) {
  std::optional<model::Ms> cut;
  for (const auto& area : areas) {
    forEachOccurrence(area, startedAt + 1, stop, [&](Ms start, Ms, Day) {
      // Once an earlier area has given a cut, an occurrence starting at or after it cannot lower
      // the cut, so this area's walk gives its answer here.
      if (cut && start >= *cut) return false;
      // An occurrence that begins at or before startedAt is one the timer started in or at. It
      // gives no cut, so the walk moves on to the next one.
      if (start <= startedAt) return true;
      cut = start;
      return false;
    });
  }
  return cut;
}

}  // namespace tikra::tracking
