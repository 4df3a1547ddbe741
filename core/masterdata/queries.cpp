/*
 * Answers lookups and activity rules over a model::State without changing it. The finders scan
 * linearly and return pointers into the state's vectors; the require variants throw UserError
 * instead of returning null. offersActivity decides which activities a project lists.
 * resolveActivityForProject and usableActivity decide which activity a project may store, and
 * followingActivity combines the project's default with the sorted list from getProjectActivities.
 */
#include "core/masterdata/queries.h"

#include <algorithm>

#include "core/masterdata/activity_order.h"
#include "core/model/normalize.h"
#include "core/util/user_error.h"

namespace tikra::masterdata {
namespace {

template <typename Records>
auto findById(Records& records, std::string_view id) -> decltype(&records.front()) {
  const auto found = std::find_if(records.begin(), records.end(),
                                  [id](const auto& record) { return record.id == id; });
  // Returns the first match, since ids may repeat; a const vector gives a const pointer through
  // the decltype.
  return found == records.end() ? nullptr : &*found;
}

}  // namespace

const model::Project* findProject(const model::State& state, std::string_view id) {
  return findById(state.projects, id);
}

model::Project* findProject(model::State& state, std::string_view id) {
  return findById(state.projects, id);
}

const model::Project& requireProject(const model::State& state, std::string_view id) {
  const auto* project = findProject(state, id);
  if (!project) throw UserError("errors.projectNotFound");
  return *project;
}

model::Project& requireProject(model::State& state, std::string_view id) {
  auto* project = findProject(state, id);
  if (!project) throw UserError("errors.projectNotFound");
  return *project;
}

bool hasInvoicedEntries(const model::State& state, std::string_view projectId) {
  return std::any_of(state.entries.begin(), state.entries.end(), [&](const model::Entry& entry) {
    return entry.projectId == projectId && entry.invoiced;
  });
}

model::Ms getProjectTotal(const model::State& state, std::string_view projectId) {
  // An unknown project id simply sums to 0.
  model::Ms total = 0;
  for (const auto& entry : state.entries) {
    if (entry.projectId == projectId) total += entry.durationMs;
  }
  return total;
}

std::unordered_map<std::string_view, model::Ms> getProjectTotals(const model::State& state) {
  // Reserved for the project count; entries whose project no longer exists still get a key.
  std::unordered_map<std::string_view, model::Ms> totals(state.projects.size());
  for (const auto& entry : state.entries) totals[entry.projectId] += entry.durationMs;
  return totals;
}

const model::Customer* findCustomer(const model::State& state, std::string_view id) {
  return findById(state.customers, id);
}

const model::Customer* getProjectCustomer(const model::State& state, std::string_view projectId) {
  const auto* project = findProject(state, projectId);
  // Null when the project is missing, has no customer, or names a customer that no longer exists.
  if (!project || !project->customerId) return nullptr;
  return findCustomer(state, *project->customerId);
}

const model::Activity* findActivity(const model::State& state, std::string_view id) {
  return findById(state.activities, id);
}

model::Activity* findActivity(model::State& state, std::string_view id) {
  return findById(state.activities, id);
}

bool offersActivity(const model::State& state, const model::Activity& activity,
                    std::string_view projectId) {
  const bool shared = !activity.projectId.has_value();
  // e.g. a shared activity is offered to every project under Mixed; an activity owned by P is
  // offered to no project under Global, not even P.
  switch (state.activityScope) {
    case model::ActivityScope::Global:
      return shared;
    case model::ActivityScope::Mixed:
      return shared || *activity.projectId == projectId;
    case model::ActivityScope::Project:
      return !shared && *activity.projectId == projectId;
  }
  // Reached only for a scope value outside the three enumerators.
  return false;
}

std::vector<model::Activity> getProjectActivities(const model::State& state,
                                                  std::string_view projectId, bool includeArchived,
                                                  std::string_view language) {
  std::vector<model::Activity> offered;
  for (const auto& activity : state.activities) {
    // Archived activities are dropped before the scope test; the survivors are sorted for the
    // given language.
    if (activity.archived && !includeArchived) continue;
    if (offersActivity(state, activity, projectId)) offered.push_back(activity);
  }
  sortActivities(offered, language);
  return offered;
}

std::optional<std::string> resolveActivityForProject(const model::State& state,
                                                     std::string_view activityId,
                                                     std::string_view projectId,
                                                     bool allowArchived) {
  // An empty id clears without any lookup.
  if (activityId.empty()) return std::nullopt;
  const auto* activity = findActivity(state, activityId);
  if (!activity) throw UserError("errors.activityNotFound");
  // Own activities can exist under `global` too (a stored document, a team delivery), and the
  // time that uses them must stay recordable and editable.
  const bool own = activity->projectId == projectId;
  // A nullopt projectId never equals projectId, so own means owned by this very project; shared is
  // accepted under Global and Mixed. Checks run in order: not found, mismatch, archived.
  const bool shared = !activity->projectId && state.activityScope != model::ActivityScope::Project;
  if (!own && !shared) throw UserError("errors.activityProjectMismatch");
  if (activity->archived && !allowArchived) throw UserError("errors.activityArchived");
  return activity->id;
}

bool usableActivity(const model::State& state, const model::Activity& activity,
                    std::string_view projectId) {
  // Same acceptance as resolveActivityForProject with allowArchived false, but it answers false
  // instead of throwing.
  if (activity.archived) return false;
  if (activity.projectId) return *activity.projectId == projectId;
  return state.activityScope != model::ActivityScope::Project;
}

std::optional<std::string> followingActivity(const model::State& state, std::string_view projectId,
                                             std::string_view language) {
  const auto* project = findProject(state, projectId);
  if (project && project->defaultActivityId) {
    const auto* activity = findActivity(state, *project->defaultActivityId);
    // A default that was deleted, archived or no longer usable is passed over.
    if (activity && usableActivity(state, *activity, projectId)) return activity->id;
  }
  // The fallback uses offersActivity, so under Global a project's own activities are not picked
  // here.
  const auto offered = getProjectActivities(state, projectId, false, language);
  if (offered.empty()) return std::nullopt;
  return offered.front().id;
}

bool getBillableDefault(const model::State& state, std::string_view projectId,
                        std::string_view activityId) {
  const auto* activity = findActivity(state, activityId);
  // An unknown or unoffered activity counts as billable.
  if (!activity || !offersActivity(state, *activity, projectId)) return true;
  return activity->billable;
}

const model::Activity* getEntryActivity(const model::State& state, const model::Entry& entry) {
  if (!entry.activityId) return nullptr;
  const auto* activity = findActivity(state, *entry.activityId);
  // An entry whose activity was deleted or no longer fits its project reads as having none.
  if (!activity || !model::activityFitsProject(*activity, entry.projectId)) return nullptr;
  return activity;
}

const model::Activity* getEntryActivity(const model::State& state, std::string_view entryId) {
  const auto* entry = findById(state.entries, entryId);
  return entry ? getEntryActivity(state, *entry) : nullptr;
}

}  // namespace tikra::masterdata
