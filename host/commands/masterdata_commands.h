// Commands on the master data of the page's workspace (all on the serial queue). Changes answer
// {<result>, notice: {key, params}} with the notice the main view shows; refusals are the core's
// UserErrors ({error: "errors.*", params, message}). `changes` objects name only known members,
// each with the type it is stored with; anything else is a bridge error.
//   project_add {name} → {project, notice}            project_clone {id} → {project, notice}
//   project_update {id, changes} → {project, notice}  project_move {id, index} → {index}
//   project_select {id} → {selectedProjectId}         project_delete {id} → {project, notice}
//   projects_list → {selectedProjectId, timerProjectId (the running timer's project or null),
//       projects: [{id, name, color, archived, managed, customerId, defaultActivityId,
//       hourlyRate, budget, totalMs}]}
//   activity_add {projectId?, name, billable?, hourlyRate?} → {activity, notice}
//   activity_update {id, changes} → {activity, notice}   activity_archive {id} → {activity, notice}
//   activity_delete {id} → {activity, archived, notice}
//   activities_list {projectId?, includeArchived?} → {activityScope, activities} (without a
//       project: every activity; sorted active first, then by name in the interface language)
//   activities_remove_unused → {count, notice}
//   activity_scope_set {scope: "project"|"global"|"mixed"} → {activityScope, notice}
//   customer_add {name, address?, email?, number?} → {customer, notice}
//   customer_update {id, changes} → {customer, notice}   customer_delete {id} → {customer, notice}
//   customers_list → [customer]
//   company_get → company          company_save {changes} → {company, notice}
//   settings_get → settings        settings_save {changes} → {settings, notice}
// Hook events go to `hooks`.
#pragma once

#include "core/plugins/hook_bus.h"
#include "host/bridge/dispatcher.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

void registerMasterDataCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                                plugins::HookBus& hooks);

}  // namespace tikra::commands
