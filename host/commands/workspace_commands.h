// Workspace commands of the page's core session (serial queue; each needs a successful
// storage_initialize, else UserError "storage-not-initialized"); records as stored in the
// registry:
//   workspace_list → [record]          workspace_active → record
//   workspace_create {type, name, seed?, link?} → record   (seed and link: objects)
//   workspace_rename {id, name} → record
//   workspace_archive {id} → record    workspace_restore {id} → record
//   workspace_delete {id} → null
//   workspace_switch {id} → null; the page reloads afterwards and opens that workspace
//   workspace_capabilities → {capabilities: {name: bool}, features: {area: bool}}
//   state_summary → {workspace: {id, name, type}, counts: {projects, entries, customers,
//       invoices}, onboardingCompleted, degraded, persistFailed}
// Refusals are the core's UserErrors (workspace-not-found, workspace-is-active, …).
#pragma once

#include "host/bridge/dispatcher.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

void registerWorkspaceCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions);

}  // namespace tikra::commands
