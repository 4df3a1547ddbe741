// Money and billed time in whole units, so an amount never depends on how binary floating point
// happens to round: durations in milliseconds, amounts in cents, rates and percentages as the
// decimal a user typed (the shortest decimal that prints as the stored number). A half cent is
// rounded away from zero: net 42.50 at 19 % is tax 8.075, which gives 8.08.
// Amounts are stored as plain numbers (cents / 100), the nearest double to the exact decimal.
#pragma once

#include <cstdint>

#include "core/model/enums.h"
#include "core/model/state.h"

namespace tikra::invoicing {

using Cents = std::int64_t;

inline constexpr model::Ms kQuarterHourMs = 900000;
inline constexpr model::Ms kHourMs = 3600000;

// `durationMs` rounded to whole quarter hours: Up takes the ceiling, Nearest rounds half up
// (7 min 30 s gives 15 min, 7 min 29 s gives 0). A negative duration counts as 0.
model::Ms roundToQuarterHours(model::Ms durationMs, model::RoundingMode mode);

// The price of `billableMs` at `hourlyRate` per hour, in cents.
Cents priceInCents(model::Ms billableMs, double hourlyRate);

// `percent` of `net`, in cents.
Cents percentOfCents(Cents net, double percent);

// The stored number of an amount in cents.
double amountOf(Cents cents);
// An amount as stored back in cents (the stored number is the nearest double to it).
Cents centsOf(double amount);

}  // namespace tikra::invoicing
