/*
 * Builds an id-to-activity map once, sized to the activity count, so `fitting` answers each entry
 * with one lookup plus the project check.
 */
#include "core/tracking/activity_index.h"

#include "core/model/normalize.h"

namespace tikra::tracking {

ActivityIndex::ActivityIndex(const model::State& state) : byId_(state.activities.size()) {
  for (const auto& activity : state.activities) {
    const auto [place, added] = byId_.tryEmplace(activity.id);
    // tryEmplace leaves an id that is already present alone, so later duplicates are ignored.
    if (added) *place = &activity;
  }
}

const model::Activity* ActivityIndex::fitting(const std::optional<std::string>& id,
                                              std::string_view projectId) const {
  if (!id) return nullptr;
  const auto* found = byId_.find(*id);
  if (!found || !model::activityFitsProject(**found, projectId)) return nullptr;
  return *found;
}

}  // namespace tikra::tracking
