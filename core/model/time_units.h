// Lengths of time in the milliseconds every instant and duration of the workspace counts in.
// Fixed lengths: a calendar day with a clock change is longer or shorter
// (core/tracking/local_time.h).
#pragma once

#include <cstdint>

namespace tikra::model {

inline constexpr std::int64_t kMinuteMs = 60000;
inline constexpr std::int64_t kHourMs = 60 * kMinuteMs;
inline constexpr std::int64_t kDayMs = 24 * kHourMs;

}  // namespace tikra::model
