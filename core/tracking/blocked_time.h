// Where blocked areas meet recorded time: a timer may not start inside an occurrence, an entry may
// not touch one, and a running timer ends where the first occurrence after its start begins.
// An occurrence [s, e) touches [a, b) when s < b and e > a. Each check walks occurrences only
// until its first answer, so a timer left running for years or an entry lasting decades costs
// no more than the days up to the first occurrence found.
// Refusals carry their times already formatted for `language`, as the message shows them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/model/state.h"

namespace tikra::tracking {

// errors.timerOnBlockedArea {end} when `now` lies in an occurrence ([now, now + 1 ms) touches it).
void requireFreeToStart(const std::vector<model::BlockedArea>& areas, model::Ms now,
                        std::string_view language);

// errors.entryOnBlockedArea {range: "<date>, <start>–<end>"} when [start, start + durationMs)
// touches an occurrence. A zero-length entry touches only an occurrence that runs across it.
void requireFreeSpan(const std::vector<model::BlockedArea>& areas, model::Ms start,
                     model::Ms durationMs, std::string_view language);

// The start of the first occurrence that begins after `startedAt` and before `stop`: the moment
// a timer started at `startedAt` has to end. nullopt when there is none.
std::optional<model::Ms> blockedCut(const std::vector<model::BlockedArea>& areas,
                                    model::Ms startedAt, model::Ms stop);

}  // namespace tikra::tracking
