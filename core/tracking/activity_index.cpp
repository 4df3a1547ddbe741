#include "core/tracking/activity_index.h"

#include "core/model/normalize.h"

namespace tikra::tracking {

ActivityIndex::ActivityIndex(const model::State& state) {
  byId_.reserve(state.activities.size());
  for (const auto& activity : state.activities) byId_.try_emplace(activity.id, &activity);
}

const model::Activity* ActivityIndex::fitting(const std::optional<std::string>& id,
                                              std::string_view projectId) const {
  if (!id) return nullptr;
  const auto found = byId_.find(*id);
  if (found == byId_.end() || !model::activityFitsProject(*found->second, projectId)) {
    return nullptr;
  }
  return found->second;
}

}  // namespace tikra::tracking
