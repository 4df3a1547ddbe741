// Questions other parts ask about blocked areas: may this time be recorded, where is the next
// free slot, what does a day look like, which entries or areas does an area run into.
// All are pure functions of their arguments. Each walks occurrences only inside the interval it
// is asked about and stops at the first answer, so a series that runs for thousands of years or
// an entry that lasts decades costs no more than the few days where an answer is found.
// An occurrence [s, e) touches an interval [a, b) when s < b and e > a: ends may meet.
#pragma once

#include <optional>
#include <vector>

#include "core/model/entry_times.h"
#include "core/model/state.h"
#include "core/tracking/blocked_occurrences.h"

namespace tikra::tracking {

// The occurrence with the earliest start that touches [from, to), leaving out `exclusion`.
std::optional<Occurrence> firstConflict(const std::vector<model::BlockedArea>& areas, Ms from,
                                        Ms to,
                                        const std::optional<Exclusion>& exclusion = std::nullopt);

// The first start ≥ `start` at which [start, start + durationMs) touches no occurrence, found by
// jumping to the end of each conflicting occurrence. After 500 jumps the last candidate is
// returned as it is; callers check it again before using it.
Ms nextFreeStart(const std::vector<model::BlockedArea>& areas, Ms start, Ms durationMs);

// Minutes relative to the start of a day; `end` is exclusive.
struct MinuteRange {
  int start = 0;
  int end = 0;

  bool operator==(const MinuteRange&) const = default;
};

// The occurrences touching [dayStart, dayEnd) as minutes from dayStart, in order of start: the
// start rounded and at least 0, the end rounded and at most the day's length (a day with a clock
// change is 23 or 25 hours long).
std::vector<MinuteRange> dayIntervals(const std::vector<model::BlockedArea>& areas, Ms dayStart,
                                      Ms dayEnd,
                                      const std::optional<Exclusion>& exclusion = std::nullopt);

struct FreeRange {
  int min = 0;
  int max = 0;

  bool operator==(const FreeRange&) const = default;
};

// The free stretch of a day around `minute`: nullopt when the minute lies in an interval
// (start ≤ minute < end); otherwise the largest interval end ≤ minute (or 0) and the smallest
// interval start ≥ minute (or `dayLength`).
std::optional<FreeRange> freeRange(const std::vector<MinuteRange>& intervals, int minute,
                                   int dayLength = kMinutesPerDay);

// Whether [from, to) touches an occurrence of `area`.
bool touchesArea(const model::BlockedArea& area, Ms from, Ms to);

// The entries with a positive duration that touch an occurrence of `area`, in their stored order.
std::vector<model::Entry> entriesInArea(const model::BlockedArea& area,
                                        const std::vector<model::Entry>& entries);

// How many of the entries `times` describe entriesInArea would answer.
std::size_t entryCountInArea(const model::BlockedArea& area, const model::EntryTimes& times);

// The other areas (another id) with an occurrence that overlaps an occurrence of `area`. Two
// areas are compared where both exist: from the later of their starts to the earlier of their
// last possible ends (a one-off area's end; a limited series' last day, 23:59:59, plus its
// duration), and for at most two years from there, since that covers every combination of
// weekday and daylight-saving time that two series can meet in.
std::vector<model::BlockedArea> areasOverlappingArea(const model::BlockedArea& area,
                                                     const std::vector<model::BlockedArea>& areas);

}  // namespace tikra::tracking
