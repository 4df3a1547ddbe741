// Read-only questions about master data, answered from a state the caller already holds (inside
// a tracker.read() or a tracker.change() of its own). Ids are compared exactly; pointers stay
// valid only until the state is changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/state.h"

namespace tikra::masterdata {

const model::Project* findProject(const model::State& state, std::string_view id);
model::Project* findProject(model::State& state, std::string_view id);
// Throws UserError errors.projectNotFound.
const model::Project& requireProject(const model::State& state, std::string_view id);
model::Project& requireProject(model::State& state, std::string_view id);

bool hasInvoicedEntries(const model::State& state, std::string_view projectId);
// Sum of durationMs of the project's entries.
model::Ms getProjectTotal(const model::State& state, std::string_view projectId);
// getProjectTotal of every project id that has entries, in one pass over the entries: a list of
// all projects must not walk the entries once per project. Keys view the state's own ids.
std::unordered_map<std::string_view, model::Ms> getProjectTotals(const model::State& state);
const model::Customer* getProjectCustomer(const model::State& state, std::string_view projectId);
const model::Customer* findCustomer(const model::State& state, std::string_view id);

const model::Activity* findActivity(const model::State& state, std::string_view id);
model::Activity* findActivity(model::State& state, std::string_view id);

// Whether the project offers the activity under the state's scope: `project` its own only,
// `global` shared ones only, `mixed` both.
bool offersActivity(const model::State& state, const model::Activity& activity,
                    std::string_view projectId);

// The activities the project offers, sorted for showing (core/masterdata/activity_order.h).
// Under `global` the project is not looked at.
std::vector<model::Activity> getProjectActivities(const model::State& state,
                                                  std::string_view projectId, bool includeArchived,
                                                  std::string_view language);

// The id to store for an entry or timer of the project, or nullopt for an empty id. Accepts the
// project's own activities in every scope and shared ones unless the scope is `project`. Throws
// errors.activityNotFound, errors.activityProjectMismatch, or errors.activityArchived (unless
// `allowArchived`: edits of existing entries may keep an archived activity).
std::optional<std::string> resolveActivityForProject(const model::State& state,
                                                     std::string_view activityId,
                                                     std::string_view projectId,
                                                     bool allowArchived);

// Whether a new entry or timer of the project may take the activity: it is active, and it is
// the project's own or (unless the scope is `project`) a shared one, as
// resolveActivityForProject accepts it.
bool usableActivity(const model::State& state, const model::Activity& activity,
                    std::string_view projectId);

// The activity a new entry of the project takes when nobody chose one: the project's default
// activity while it is usable, else the first active activity the project offers (in list
// order), else none.
std::optional<std::string> followingActivity(const model::State& state, std::string_view projectId,
                                             std::string_view language);

// False only for an existing, offered, non-billable activity.
bool getBillableDefault(const model::State& state, std::string_view projectId,
                        std::string_view activityId);

// The entry's activity while it still fits the entry's project, else null.
const model::Activity* getEntryActivity(const model::State& state, const model::Entry& entry);
const model::Activity* getEntryActivity(const model::State& state, std::string_view entryId);

}  // namespace tikra::masterdata
