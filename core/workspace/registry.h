// The workspace registry: which workspaces exist, their types, names and state records.
// Stored as {version: 1, workspaces: [record…]} (meta record "workspaces", or the preference key
// `tikranext-workspaces-v1` in limited mode). Every registry read passes `normalizeRegistry`,
// which guarantees: every record has an id matching ^ws_[\w-]+$ and a non-empty recordId, ids
// and recordIds are unique, and exactly one record (the first such) has recordId "current" —
// the default workspace, whose preference keys carry no suffix.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tikra::workspace {

using Json = nlohmann::ordered_json;

enum class WorkspaceType { SelfManaged, TeamMember, TeamManager };
enum class WorkspaceStatus { Active, Archived };

inline constexpr std::string_view kDefaultWorkspaceId = "ws_default";
inline constexpr std::string_view kDefaultRecordId = "current";

struct WorkspaceRecord {
  std::string id;
  WorkspaceType type = WorkspaceType::SelfManaged;
  std::string name;
  Json link;  // object of short texts, or null when there are none
  std::string recordId;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  WorkspaceStatus status = WorkspaceStatus::Active;

  bool isDefault() const { return recordId == kDefaultRecordId; }
  // What the workspace's preference keys get appended after "@": nothing for the default one.
  std::string_view keySuffix() const { return isDefault() ? std::string_view() : id; }
};

struct Registry {
  std::vector<WorkspaceRecord> workspaces;

  const WorkspaceRecord* find(std::string_view id) const;
  WorkspaceRecord* find(std::string_view id);
};

std::optional<WorkspaceType> parseWorkspaceType(std::string_view text);
std::string_view toString(WorkspaceType type);
std::string_view toString(WorkspaceStatus status);

bool isValidWorkspaceId(std::string_view id);
// "ws_" and a random version-4 UUID.
std::string newWorkspaceId();
// The state record of a workspace that is not the default one.
std::string recordIdFor(std::string_view workspaceId);

// White space runs collapsed to one space, trimmed.
std::string collapseWorkspaceName(std::string_view name);
// The collapsed name cut to at most 80 UTF-16 units (limits::kWorkspaceNameUnits).
std::string normalizeWorkspaceName(std::string_view name);
// Members under keys matching ^\w{1,32}$ with string values of at most 200 UTF-16 units;
// null when nothing is left.
Json normalizeLink(const Json* value);

WorkspaceRecord defaultWorkspaceRecord(std::int64_t nowMs,
                                       std::string id = std::string(kDefaultWorkspaceId));
Registry defaultRegistry(std::int64_t nowMs);
Registry normalizeRegistry(const Json& raw, std::int64_t nowMs);

Json toJson(const WorkspaceRecord& record);
Json toJson(const Registry& registry);

// The workspace opened at start-up: `storedId` if that record is active, else the first active
// record, else the first record.
const WorkspaceRecord& selectActiveWorkspace(const Registry& registry,
                                             const std::optional<std::string>& storedId);

}  // namespace tikra::workspace
