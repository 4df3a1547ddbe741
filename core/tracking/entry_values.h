// How timer and entry operations read the values the page sends, before they change anything.
// Times must be finite numbers inside JavaScript's Date range and durations must not be negative:
// a NaN or an endless span stored once would break every sum, sort and calendar that reads it
// later, so such input is refused rather than repaired.
#pragma once

#include <optional>
#include <string>

#include "core/model/state.h"

namespace tikra::tracking {

// JavaScript dates end 8.64e15 ms either side of the epoch.
inline constexpr double kDateRangeMs = 8.64e15;

// The member, or null when absent (JavaScript's undefined).
const model::Json* memberOf(const model::Json& object, const char* name);

// A point in time rounded to whole ms. errors.invalidDateTime when not a finite number in the
// Date range.
model::Ms readInstant(const model::Json* value);
// A duration rounded to whole ms, 0 … the Date range. errors.invalidDuration otherwise.
model::Ms readDuration(const model::Json* value);

// `billable` as the page means it: absent → `fallback`; anything but false counts as true.
bool readBillable(const model::Json* value, bool fallback);

// A string trimmed, or "" for any other value.
std::string readNote(const model::Json* value);

// An activity id from a request: a non-empty string, else none.
std::string readActivityId(const model::Json* value);

}  // namespace tikra::tracking
