// What a workspace of each type may do. Capabilities: timeTracking, ownMasterData, company, tax,
// invoicing, teamCatalog, teamReports, reportInbox; a name this table does not know counts as
// granted, so a newer caller is never locked out by an older table. Feature areas map onto
// capabilities (tracking, company, tax, invoicing, customers, activities); other areas are
// always allowed.
#pragma once

#include <string_view>

#include "core/workspace/registry.h"

namespace tikra::workspace {

bool hasCapability(WorkspaceType type, std::string_view capability);
bool isFeatureAllowed(WorkspaceType type, std::string_view area);

}  // namespace tikra::workspace
