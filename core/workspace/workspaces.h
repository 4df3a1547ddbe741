// Operations on the workspaces of the store's registry. Each requires an initialised store
// ("storage-not-initialized"), checks everything before changing anything, returns copies, and
// refuses with a UserError whose key is the code: "workspace-not-found", "workspace-is-active",
// "workspace-is-first", "workspace-archived", "workspace-unknown-type" (params {type}),
// "workspaces-not-saved", "workspace-unsaved-changes". Names and seeds are input: a name longer
// than limits::kWorkspaceNameUnits, seed settings beyond core/model/limits.h and seed switches or
// settings of plugins that are not built in are refused with their errors.* keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/store/state_store.h"
#include "core/workspace/registry.h"

namespace tikra::workspace {

struct CreateWorkspaceRequest {
  std::string type;  // "self_managed", "team_member" or "team_manager"
  std::string name;
  // Optional {settings, plugins: {enabled, settings}} copied into the new document.
  Json seed;
  Json link;
};

std::vector<WorkspaceRecord> listWorkspaces(store::StateStore& store);
WorkspaceRecord activeWorkspace(store::StateStore& store);
WorkspaceRecord createWorkspace(store::StateStore& store, const CreateWorkspaceRequest& request);
WorkspaceRecord renameWorkspace(store::StateStore& store, std::string_view id,
                                std::string_view name);
WorkspaceRecord archiveWorkspace(store::StateStore& store, std::string_view id);
WorkspaceRecord restoreWorkspace(store::StateStore& store, std::string_view id);
// Removes its state record, plugin files, and its scoped preference and session keys.
void deleteWorkspace(store::StateStore& store, std::string_view id);
// Waits for the pending write, refuses while the last write failed (the unsaved change would be
// lost with the reload), then stores the id the next start opens. The caller reloads.
void switchWorkspace(store::StateStore& store, std::string_view id);

bool hasCapability(store::StateStore& store, std::string_view capability);
bool isFeatureAllowed(store::StateStore& store, std::string_view area);

}  // namespace tikra::workspace
