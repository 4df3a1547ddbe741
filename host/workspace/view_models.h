// The small answers the storage and workspace commands share: a workspace record as the page
// sees it, and what the active workspace's type allows (every capability name, every feature
// area), so the page never holds its own copy of the capability table.
#pragma once

#include "core/workspace/registry.h"
#include "host/bridge/errors.h"

namespace tikra::host {

bridge::Json workspaceView(const workspace::WorkspaceRecord& record);
// {capabilities: {timeTracking: bool, …}, features: {tracking: bool, …}}
bridge::Json capabilitiesView(workspace::WorkspaceType type);

}  // namespace tikra::host
