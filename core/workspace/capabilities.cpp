/*
 * Answers capability and feature-area questions from two fixed tables: one row per capability with
 * a flag for each workspace type, and one pair per area naming the capability it needs. Names
 * found in neither table are granted.
 */
#include "core/workspace/capabilities.h"

#include <array>

namespace tikra::workspace {
namespace {

struct CapabilityRow {
  std::string_view name;
  bool selfManaged;
  bool teamMember;
  bool teamManager;
};

// For example, company is granted to self-managed and team-manager workspaces but not to team
// members.
constexpr std::array<CapabilityRow, 8> kCapabilities = {{
    {"timeTracking", true, true, false},
    {"ownMasterData", true, false, false},
    {"company", true, false, true},
    {"tax", true, false, true},
    {"invoicing", true, false, true},
    {"teamCatalog", false, false, true},
    {"teamReports", false, true, false},
    {"reportInbox", false, false, true},
}};

// Both customers and activities depend on ownMasterData.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kAreas = {{
    {"tracking", "timeTracking"},
    {"company", "company"},
    {"tax", "tax"},
    {"invoicing", "invoicing"},
    {"customers", "ownMasterData"},
    {"activities", "ownMasterData"},
}};

}  // namespace

bool hasCapability(WorkspaceType type, std::string_view capability) {
  for (const auto& row : kCapabilities) {
    if (row.name != capability) continue;
    switch (type) {
      case WorkspaceType::SelfManaged:
        return row.selfManaged;
      case WorkspaceType::TeamMember:
        return row.teamMember;
      case WorkspaceType::TeamManager:
        return row.teamManager;
    }
  }
  // Reached only when no row carries the name.
  return true;
}

bool isFeatureAllowed(WorkspaceType type, std::string_view area) {
  for (const auto& [name, capability] : kAreas) {
    if (name == area) return hasCapability(type, capability);
  }
  return true;
}

}  // namespace tikra::workspace
