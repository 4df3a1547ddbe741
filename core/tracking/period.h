// The periods that entry lists are filtered by: today, this week (Monday to Sunday), this month,
// this calendar quarter, this calendar year, everything, and a range of calendar days the user
// picks. A period is a span of instants [from, to) between local midnights, so a day that a
// clock change shortens or lengthens counts whole.
#pragma once

#include <optional>
#include <string_view>

#include "core/model/state.h"

namespace tikra::tracking {

enum class Period { All, Today, Week, Month, Quarter, Year };
// The periods of entry lists: "all", "today", "week", "month".
std::optional<Period> parsePeriod(std::string_view text);
// The periods of evaluations: those of entry lists and "quarter", "year".
std::optional<Period> parseEvaluationPeriod(std::string_view text);

struct TimeSpan {
  model::Ms from = 0;
  model::Ms to = 0;

  bool contains(model::Ms ms) const { return from <= ms && ms < to; }
};

// The span of `period` around `now`; nullopt for All (no limit).
std::optional<TimeSpan> periodSpan(Period period, model::Ms now);

// From the first day 00:00 to the day after the last day 00:00, both "YYYY-MM-DD". A last day
// that is no real date or lies before the first makes it the first day alone; a first day that
// is no real date means no limit (nullopt).
std::optional<TimeSpan> customSpan(std::string_view firstDay, std::string_view lastDay);

}  // namespace tikra::tracking
