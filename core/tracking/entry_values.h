// How timer and entry operations read the values the page sends, before they change anything.
// Points in time and durations are read, and refused, by core/model/limits.h: a NaN or an
// endless span stored once would break every sum, sort and calendar that reads it later.
#pragma once

#include <optional>
#include <string>

#include "core/model/state.h"

namespace tikra::tracking {

// JavaScript dates end 8.64e15 ms either side of the epoch.
inline constexpr double kDateRangeMs = 8.64e15;

// The member, or null when absent (JavaScript's undefined).
const model::Json* memberOf(const model::Json& object, const char* name);

// `billable` as the page means it: absent → `fallback`; anything but false counts as true.
bool readBillable(const model::Json* value, bool fallback);

// A string trimmed, or "" for any other value.
std::string readNote(const model::Json* value);

// An activity id from a request: a non-empty string, else none.
std::string readActivityId(const model::Json* value);

}  // namespace tikra::tracking
