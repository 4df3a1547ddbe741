// A duration as people type it: "2:30", "2h 30m", "1,5h", "90m", "1.5" (hours, because of the
// decimal mark), "90" (minutes) or, with seconds, "0:01:13". The page reads the same grammar while
// the user types (ui/src/tracking/duration_input.ts); the command line and imports read it here.
// Only the grammar: whether the duration fits an entry is the operation's check.
#pragma once

#include <optional>
#include <string_view>

#include "core/model/state.h"

namespace tikra::tracking {

// Milliseconds, or nullopt when the text is no duration above zero.
std::optional<model::Ms> parseDurationText(std::string_view text);

}  // namespace tikra::tracking
