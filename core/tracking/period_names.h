// The days a person names on the command line: "today", "yesterday", "week" and "month" (this
// one, as the page's periods have them), "last-week", "last-month", a date "YYYY-MM-DD", a month
// "YYYY-MM" and an ISO week "YYYY-Www". Each names a span of whole local days; a filter "from"
// takes its first instant and a filter "to" its end, so "--from 2024-03 --to 2024-04" is both
// months whole.
#pragma once

#include <optional>
#include <string_view>

#include "core/tracking/period.h"

namespace tikra::tracking {

// nullopt when the text names no days.
std::optional<TimeSpan> namedDays(std::string_view text, model::Ms now);

}  // namespace tikra::tracking
