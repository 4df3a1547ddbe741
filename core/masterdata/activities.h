// Operations on activities, under the contract of core/masterdata/context.h. Names are unique
// (German case-insensitive) among the activities with the same `projectId`; shared activities
// (projectId null) form one group of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/masterdata/context.h"

namespace tikra::masterdata {

// `fields`: {name, billable (default true), hourlyRate (empty → none)}. Under scope `global` the
// activity is shared, but a given project id must still name a project; otherwise it belongs to
// `projectId`. errors.projectNotFound, activityNameRequired, duplicateActivityProject.
Outcome<model::Activity> addActivity(Context& ctx, std::string_view projectId,
                                     const model::Json& fields);

// Members: name, billable, hourlyRate, archived; stamps updatedAt.
// errors.activityNotFound, activityNameRequired, duplicateActivityProject.
Outcome<model::Activity> updateActivity(Context& ctx, std::string_view id,
                                        const model::Json& changes);
Outcome<model::Activity> archiveActivity(Context& ctx, std::string_view id);

struct DeletedActivity {
  model::Activity activity;
  bool archived = false;  // kept as archived because time refers to it
};
// Removes the activity, or archives it while an entry or the running timer uses it (removing
// it would leave that time pointing at nothing). errors.activityNotFound.
Outcome<DeletedActivity> deleteActivity(Context& ctx, std::string_view id);

// Removes every project-bound activity that no entry of its project uses and that is neither its
// project's default nor the running timer's activity. Answers how many went.
Outcome<int> removeUnusedProjectActivities(Context& ctx);

}  // namespace tikra::masterdata
