/*
 * Rewrites the activities and every reference to them when the activity scope changes, then
 * records the new scope. Each rewrite builds a Redirects map from a replaced activity id to its
 * replacement, and redirectReferences applies it to project defaults, entries and the running
 * timer. toGlobal merges activities whose nameKey is equal. toProjectBound runs ownCopiesFor once
 * per project over a fixed set of shared ids, then drops the shared activities that were replaced.
 */
#include "core/masterdata/activity_scope.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/masterdata/activity_copy.h"
#include "core/masterdata/name_key.h"

namespace tikra::masterdata {
namespace {

using Redirects = std::unordered_map<std::string, std::string>;

// Example: kept {not billable, no rate, archived} and merged {billable, rate 80, active} give
// {billable, rate 80, active}; the id and name stay those of kept.
void mergeInto(model::Activity& kept, const model::Activity& merged, model::Ms now) {
  kept.billable = kept.billable || merged.billable;
  if (!kept.hourlyRate) kept.hourlyRate = merged.hourlyRate;
  kept.archived = kept.archived && merged.archived;
  kept.updatedAt = now;
}

// An empty reference stays empty and an id without a redirect stays as it is, so only merged or
// replaced ids move.
void redirect(std::optional<std::string>& reference, const Redirects& redirects) {
  if (!reference) return;
  const auto found = redirects.find(*reference);
  if (found != redirects.end()) reference = found->second;
}

// Moves the references of one project (or of every project when `projectId` is null).
void redirectReferences(model::State& state, const Redirects& redirects,
                        const std::string* projectId) {
  // A null projectId selects every project; otherwise only references owned by that project move,
  // so one project's redirects never touch another project's entries.
  const auto inScope = [&](const std::string& id) { return !projectId || id == *projectId; };
  for (auto& project : state.projects) {
    if (inScope(project.id)) redirect(project.defaultActivityId, redirects);
  }
  for (auto& entry : state.entries) {
    if (inScope(entry.projectId)) redirect(entry.activityId, redirects);
  }
  if (state.activeTimer && inScope(state.activeTimer->projectId)) {
    redirect(state.activeTimer->activityId, redirects);
  }
}

void toGlobal(model::State& state, model::Ms now) {
  std::unordered_map<std::string, std::size_t> keptByName;
  std::vector<model::Activity> kept;
  Redirects redirects;
  for (auto& activity : state.activities) {
    // The stored index is kept.size(), the slot the activity takes if it is new; for a later
    // namesake, try_emplace leaves the first one's index in place.
    const auto [found, fresh] = keptByName.try_emplace(nameKey(activity.name), kept.size());
    if (fresh) {
      activity.projectId.reset();
      kept.push_back(std::move(activity));
    } else {
      mergeInto(kept[found->second], activity, now);
      // Example: A "Design" (project P1), B "design" (P2) and C "Test" leave [A, C], with A shared
      // and B redirected to A.
      redirects.emplace(activity.id, kept[found->second].id);
    }
  }
  state.activities = std::move(kept);
  redirectReferences(state, redirects, nullptr);
}

// Ids of the shared activities the project refers to.
std::unordered_set<std::string> sharedUsedBy(const model::State& state,
                                             const model::Project& project,
                                             const std::unordered_set<std::string>& shared) {
  std::unordered_set<std::string> used;
  const auto note = [&](const std::optional<std::string>& id) {
    if (id && shared.contains(*id)) used.insert(*id);
  };
  note(project.defaultActivityId);
  for (const auto& entry : state.entries) {
    if (entry.projectId == project.id) note(entry.activityId);
  }
  if (state.activeTimer && state.activeTimer->projectId == project.id) {
    note(state.activeTimer->activityId);
  }
  return used;
}

// Gives the project its own activity for each shared one it uses; answers the ids it used.
// One own activity per name: shared activities may share a name, and the second of them merges
// into the copy made for the first.
std::unordered_set<std::string> ownCopiesFor(model::State& state, const std::string& projectId,
                                             const std::unordered_set<std::string>& shared,
                                             model::Ms now) {
  // The project must exist, because the found element is dereferenced as it is; the ids that
  // toProjectBound passes come from state.projects.
  const auto* project = &*std::find_if(state.projects.begin(), state.projects.end(),
                                       [&](const model::Project& p) { return p.id == projectId; });
  const auto used = sharedUsedBy(state, *project, shared);
  Redirects redirects;
  std::vector<model::Activity> copies;
  std::unordered_map<std::string, std::size_t> copyByName;
  for (auto& source : state.activities) {
    if (!used.contains(source.id)) continue;
    const auto key = nameKey(source.name);
    // Looks for an activity the project already owns under the same key; copies made in this call
    // are not in state.activities yet, and copyByName covers those.
    auto own = std::find_if(state.activities.begin(), state.activities.end(),
                            [&](const model::Activity& a) {
                              return a.projectId == projectId && nameKey(a.name) == key;
                            });
    model::Activity* target = own != state.activities.end() ? &*own : nullptr;
    // An own activity already in the state takes precedence over a copy made earlier in this call.
    if (const auto copied = copyByName.find(key); !target && copied != copyByName.end()) {
      target = &copies[copied->second];
    }
    if (target) {
      mergeInto(*target, source, now);
      redirects.emplace(source.id, target->id);
      continue;
    }
    copyByName.emplace(key, copies.size());
    auto copy = copyActivityInto(source, projectId, now);
    redirects.emplace(source.id, copy.id);
    copies.push_back(std::move(copy));
  }
  // Copies are appended only after the loop, because growing state.activities inside it would
  // invalidate the range-for iterator and `source`.
  std::move(copies.begin(), copies.end(), std::back_inserter(state.activities));
  redirectReferences(state, redirects, &projectId);
  return used;
}

void toProjectBound(model::State& state, model::Ms now) {
  std::unordered_set<std::string> shared;
  for (const auto& activity : state.activities) {
    // The set is fixed before any copy is made, so copies made for one project are never treated
    // as shared when the next project is handled.
    if (!activity.projectId) shared.insert(activity.id);
  }
  std::unordered_set<std::string> usedByAny;
  std::vector<std::string> projectIds;
  for (const auto& project : state.projects) projectIds.push_back(project.id);
  for (const auto& projectId : projectIds) {
    // The union of the shared ids that any project used decides what is removed afterwards.
    usedByAny.merge(ownCopiesFor(state, projectId, shared, now));
  }
  // Every shared activity that was used now has a copy in each project that used it, so the shared
  // one can go.
  std::erase_if(state.activities,
                [&](const model::Activity& a) { return usedByAny.contains(a.id); });
}

model::ActivityScope scopeOf(const model::Json& value) {
  if (value.is_string()) {
    const auto& name = value.get_ref<const std::string&>();
    if (name == "global") return model::ActivityScope::Global;
    if (name == "mixed") return model::ActivityScope::Mixed;
  }
  return model::ActivityScope::Project;
}

}  // namespace

void applyActivityScope(model::State& state, model::ActivityScope scope, model::Ms now) {
  if (scope == state.activityScope) return;
  if (scope == model::ActivityScope::Global) {
    toGlobal(state, now);
  } else if (!state.projects.empty()) {
    toProjectBound(state, now);
  }
  state.activityScope = scope;
}

Outcome<model::ActivityScope> setActivityScope(Context& ctx, const model::Json& value) {
  const auto now = ctx.now();
  const auto scope = scopeOf(value);
  // Reads first, so an unchanged scope causes no write, no hook event and no notice.
  const bool same =
      ctx.tracker.read([&](const model::State& state) { return state.activityScope == scope; });
  if (same) return {scope, {}};
  // Rare, and it may touch every entry: the collections are written whole.
  ctx.tracker.change([scope, now](model::State& state) { applyActivityScope(state, scope, now); },
                     {"activityScope", "activities", "projects", "entries", "activeTimer"});
  ctx.hooks.emit("activity:changed", {{"activityScope", model::toString(scope)}}, now);
  return {scope, {"app.notices.activityScopeUpdated"}};
}

}  // namespace tikra::masterdata
