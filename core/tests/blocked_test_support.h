// Building blocks of the blocked-area tests. Instants are made from local clock fields with the
// C library, so every expectation holds in whichever zone the suite runs under.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/model/state.h"

namespace tikra::testing {

using model::Ms;

inline constexpr Ms kMinute = 60000;
inline constexpr Ms kHour = 3600000;
inline constexpr int kJune = 6;  // 2026-06-01 is a Monday

// The instant the local clock shows y-m-d h:min (a time that exists once).
inline Ms localMs(int year, int month, int day, int hour = 0, int minute = 0) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_isdst = -1;
  return static_cast<Ms>(std::mktime(&fields)) * 1000;
}

inline std::tm fieldsOf(Ms ms) {
  const auto t = static_cast<std::time_t>(ms / 1000);
  std::tm fields{};
  localtime_r(&t, &fields);
  return fields;
}

// Hours × 60 + minutes on the local clock.
inline int clockOf(Ms ms) {
  const std::tm fields = fieldsOf(ms);
  return fields.tm_hour * 60 + fields.tm_min;
}

// The local days of `year` on which the clock moves, with the sign of the move:
// +1 (spring, a 23-hour day) or -1 (autumn, 25 hours). Empty for a zone without clock changes.
struct ClockChange {
  int month = 0;
  int day = 0;
  int direction = 0;
};
inline std::vector<ClockChange> clockChangesIn(int year) {
  std::vector<ClockChange> changes;
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= 31; ++day) {
      const Ms start = localMs(year, month, day);
      if (fieldsOf(start).tm_mon != month - 1) break;
      const Ms length = localMs(year, month, day + 1) - start;
      if (length != 24 * kHour) changes.push_back({month, day, length < 24 * kHour ? 1 : -1});
    }
  }
  return changes;
}

inline model::BlockedArea oneOff(std::string id, Ms start, Ms durationMs, std::string label = "") {
  model::BlockedArea area;
  area.id = std::move(id);
  area.startTime = start;
  area.durationMs = durationMs;
  area.label = std::move(label);
  return area;
}

inline model::BlockedArea series(std::string id, Ms start, Ms durationMs, model::RepeatFreq freq,
                                 std::vector<int> weekdays = {},
                                 std::optional<std::string> until = std::nullopt,
                                 std::vector<std::string> exceptions = {}) {
  model::BlockedArea area = oneOff(std::move(id), start, durationMs);
  area.repeat = model::Repeat{freq, std::move(weekdays), std::move(until)};
  area.exceptions = std::move(exceptions);
  return area;
}

}  // namespace tikra::testing
