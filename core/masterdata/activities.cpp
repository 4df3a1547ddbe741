/*
 * Implements the activity operations: adding, editing, archiving, deleting, and bulk removal of
 * unused project activities. Input fields are checked and converted before the change; lookups,
 * duplicate checks and edits happen inside one ctx.tracker.change, and the activity:changed event
 * is emitted after it returns. Whether an activity is in use is derived from the entries, each
 * project's defaultActivityId and the running timer. Deleting consults that use and falls back to
 * archiving, while the bulk removal works from the set that unusedProjectActivities computes.
 */
#include "core/masterdata/activities.h"

#include <algorithm>
#include <unordered_set>

#include "core/masterdata/name_key.h"
#include "core/masterdata/queries.h"
#include "core/masterdata/record_values.h"
#include "core/model/ids.h"
#include "core/model/limits.h"
#include "core/model/state_json.h"
#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::masterdata {
namespace {

// An absent or null value keeps the fallback; anything else goes by JavaScript truthiness, so 0
// and "" give false.
bool flag(const model::Json* value, bool fallback) {
  if (!value || value->is_null()) return fallback;
  return js::truthy(value);
}

// The name is trimmed first, so a name of only spaces is refused.
std::string requiredName(const model::Json* value) {
  auto name = trimmedText(value);
  if (name.empty()) throw UserError("errors.activityNameRequired");
  return name;
}

// The activity skips itself by id, so saving an activity under its own name passes. Two null
// projectIds compare equal, which makes all shared activities one group.
void refuseDuplicate(const model::State& state, const model::Activity& activity) {
  const auto key = nameKey(activity.name);
  for (const auto& other : state.activities) {
    if (other.id != activity.id && other.projectId == activity.projectId &&
        nameKey(other.name) == key) {
      throw UserError("errors.duplicateActivityProject");
    }
  }
}

// Time counts as using an activity through any entry or the running timer, regardless of project.
bool usedByTime(const model::State& state, std::string_view id) {
  const bool byEntry = std::any_of(state.entries.begin(), state.entries.end(),
                                   [&](const model::Entry& e) { return e.activityId == id; });
  return byEntry || (state.activeTimer && state.activeTimer->activityId == id);
}

model::Activity& requireActivity(model::State& state, std::string_view id) {
  auto* activity = findActivity(state, id);
  if (!activity) throw UserError("errors.activityNotFound");
  return *activity;
}

// Ids of project-bound activities nothing refers to.
std::unordered_set<std::string> unusedProjectActivities(const model::State& state) {
  std::unordered_set<std::string> used;
  for (const auto& entry : state.entries) {
    if (entry.activityId) used.insert(entry.projectId + '\n' + *entry.activityId);
  }
  for (const auto& project : state.projects) {
    if (project.defaultActivityId) used.insert(project.id + '\n' + *project.defaultActivityId);
  }
  const auto timerActivity = state.activeTimer ? state.activeTimer->activityId : std::nullopt;
  std::unordered_set<std::string> unused;
  for (const auto& activity : state.activities) {
    if (!activity.projectId || activity.id == timerActivity) continue;
    if (!used.contains(*activity.projectId + '\n' + activity.id)) unused.insert(activity.id);
  }
  return unused;
}

void emitChanged(Context& ctx, std::string_view action, const model::Activity& activity,
                 model::Ms now) {
  ctx.hooks.emit("activity:changed", {{"action", action}, {"activity", model::toJson(activity)}},
                 now);
}

store::Changes activityChanged(std::string_view id) {
  return store::Changes().record("activities", id);
}

}  // namespace

Outcome<model::Activity> addActivity(Context& ctx, std::string_view projectId,
                                     const model::Json& fields) {
  const auto now = ctx.now();
  // Member limits are checked before the change opens.
  limits::checkMembers(limits::Record::Activity, fields);
  model::Activity activity;
  activity.name = requiredName(member(fields, "name"));
  activity.billable = flag(member(fields, "billable"), true);
  activity.hourlyRate = activityRate(member(fields, "hourlyRate"));
  activity.createdAt = now;
  activity.id = model::createId("activity", now);
  activity = ctx.tracker.change(
      [activity, projectId = std::string(projectId)](model::State& state) {
        auto added = activity;
        // Under global scope a non-empty projectId must still exist, but the activity stays
        // shared; under project scope the project is always required and is stored on the
        // activity.
        const bool global = state.activityScope == model::ActivityScope::Global;
        if (!projectId.empty() || !global) requireProject(state, projectId);
        if (!global) added.projectId = projectId;
        // Checked against the final projectId, so the duplicate group is the one the activity will
        // land in.
        refuseDuplicate(state, added);
        state.activities.push_back(added);
        return added;
      },
      activityChanged(activity.id));
  emitChanged(ctx, "created", activity, now);
  return {activity, {"app.notices.activityCreated"}};
}

Outcome<model::Activity> updateActivity(Context& ctx, std::string_view id,
                                        const model::Json& changes) {
  const auto now = ctx.now();
  limits::checkMembers(limits::Record::Activity, changes);
  // The edits go to a copy, and the copy is assigned only after refuseDuplicate passes, so a
  // refusal leaves the stored activity as it was.
  const auto updated = ctx.tracker.change(
      [id = std::string(id), changes, now](model::State& state) {
        auto& activity = requireActivity(state, id);
        auto edited = activity;
        // A name member that is present but empty is refused rather than ignored.
        if (const auto* name = member(changes, "name")) edited.name = requiredName(name);
        edited.billable = flag(member(changes, "billable"), edited.billable);
        // A present hourlyRate always goes through activityRate, including a present null.
        if (const auto* rate = member(changes, "hourlyRate"))
          edited.hourlyRate = activityRate(rate);
        edited.archived = flag(member(changes, "archived"), edited.archived);
        edited.updatedAt = now;
        refuseDuplicate(state, edited);
        activity = edited;
        return edited;
      },
      activityChanged(id));
  emitChanged(ctx, "updated", updated, now);
  return {updated, {"app.notices.activityUpdated"}};
}

// Skips the duplicate check and can be repeated; apart from updatedAt, a repeat changes nothing.
Outcome<model::Activity> archiveActivity(Context& ctx, std::string_view id) {
  const auto now = ctx.now();
  const auto archived = ctx.tracker.change(
      [id = std::string(id), now](model::State& state) {
        auto& activity = requireActivity(state, id);
        activity.archived = true;
        activity.updatedAt = now;
        return activity;
      },
      activityChanged(id));
  emitChanged(ctx, "archived", archived, now);
  return {archived, {"app.notices.activityArchived"}};
}

Outcome<DeletedActivity> deleteActivity(Context& ctx, std::string_view id) {
  const auto now = ctx.now();
  const auto result = ctx.tracker.change(
      [id = std::string(id), now](model::State& state) {
        DeletedActivity outcome;
        auto& activity = requireActivity(state, id);
        outcome.archived = usedByTime(state, activity.id);
        // In use: the activity is archived instead of removed, and result.archived tells the
        // caller which happened.
        if (outcome.archived) {
          activity.archived = true;
          activity.updatedAt = now;
          outcome.activity = activity;
          return outcome;
        }
        // Copied before erase_if, because the reference would then point at a removed element.
        outcome.activity = activity;
        std::erase_if(state.activities, [&](const model::Activity& a) { return a.id == id; });
        return outcome;
      },
      activityChanged(id));
  if (result.archived) {
    emitChanged(ctx, "archived", result.activity, now);
    return {result, {"app.notices.activityArchived"}};
  }
  // Unlike the archive path, this event lists the removed id so listeners can drop it.
  ctx.hooks.emit("activity:changed",
                 {{"action", "cleanup"},
                  {"activity", model::toJson(result.activity)},
                  {"removed", model::Json::array({result.activity.id})}},
                 now);
  return {result, {"app.notices.activityDeleted"}};
}

Outcome<int> removeUnusedProjectActivities(Context& ctx) {
  const auto now = ctx.now();
  // A read-only pass first answers "nothing to remove" without opening a change.
  const bool any = ctx.tracker.read(
      [](const model::State& state) { return !unusedProjectActivities(state).empty(); });
  if (!any) return {0, {"app.notices.noUnusedActivities"}};
  const auto removed = ctx.tracker.change(
      [](model::State& state, store::Changes& changes) {
        model::Json removedIds = model::Json::array();
        // Recomputed from the state the change sees; the count comes from this pass, and the check
        // below covers a result of zero.
        const auto unused = unusedProjectActivities(state);
        for (const auto& activity : state.activities) {
          if (!unused.contains(activity.id)) continue;
          // The ids are collected before erase_if runs, for both the change set and the cleanup
          // event.
          removedIds.push_back(activity.id);
          changes.record("activities", activity.id);
        }
        std::erase_if(state.activities,
                      [&](const model::Activity& a) { return unused.contains(a.id); });
        return removedIds;
      },
      store::Changes().recordsOf("activities"));
  const int count = static_cast<int>(removed.size());
  if (count == 0) return {0, {"app.notices.noUnusedActivities"}};
  ctx.hooks.emit("activity:changed", {{"action", "cleanup"}, {"removed", removed}}, now);
  return {count, {"app.notices.unusedActivitiesRemoved", {{"count", count}}}};
}

}  // namespace tikra::masterdata
