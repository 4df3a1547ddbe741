// How tracking records that several command families answer with are written for the page:
// optional ids, blocked occurrences and the stored areas they come from, activity filter choices.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/state.h"
#include "core/tracking/blocked_occurrences.h"
#include "core/tracking/timesheet_view.h"
#include "host/bridge/errors.h"

namespace tikra::commands {

// The id, or null when there is none.
bridge::Json idOrNull(const std::optional<std::string>& id);

// {areaId, date, start, end, locked, label, series}
bridge::Json occurrenceJson(const tracking::Occurrence& occurrence);

// The stored records of the areas the occurrences come from, in stored order.
bridge::Json areasOfJson(const model::State& state,
                         const std::vector<tracking::Occurrence>& occurrences);

// [{id, name, projectName, shared, archived}]: the choices of an activity filter.
bridge::Json activityChoicesJson(const std::vector<tracking::ActivityChoice>& choices);

}  // namespace tikra::commands
