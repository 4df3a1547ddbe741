/*
 * Tests the registry functions that work on plain values with no store: normalising raw JSON into
 * a Registry and repairing each record's fields, cutting names, choosing the active workspace,
 * making and checking ids, and the capability and feature table for each workspace type. The
 * current time is passed in as the fixed value kNow, so results that embed it can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include "core/util/js.h"
#include "core/workspace/capabilities.h"
#include "core/workspace/registry.h"

namespace tikra::workspace {
namespace {

// A fixed instant passed as the current time, so an id built from it (the "ws_default-" id below)
// is predictable.
constexpr std::int64_t kNow = 1767225600000;

// A raw record in which every field is valid, so each test alters only the fields it examines.
Json record(const std::string& id, const std::string& recordId) {
  return {{"id", id},       {"recordId", recordId}, {"type", "self_managed"}, {"name", id},
          {"createdAt", 1}, {"updatedAt", 2},       {"status", "active"}};
}

std::vector<std::string> idsOf(const Registry& registry) {
  std::vector<std::string> ids;
  for (const auto& each : registry.workspaces) ids.push_back(each.id);
  return ids;
}

TEST(WorkspaceRegistry, KeepsTheFirstOfRecordsThatRepeatAnIdOrARecordId) {
  // Kept are only the first ws_default and ws_b. Dropped are ws_second for reusing recordId
  // "current", the second ws_default for reusing its id, "bad id" for an invalid id, ws_c for an
  // empty recordId, and the plain string for not being a record.
  const Json raw = {{"version", 1},
                    {"workspaces",
                     {record("ws_default", "current"), record("ws_second", "current"),
                      record("ws_default", "ws:other"), record("ws_b", "ws:ws_b"),
                      record("bad id", "ws:bad"), record("ws_c", ""), Json("not a record")}}};
  const auto registry = normalizeRegistry(raw, kNow);
  EXPECT_EQ(idsOf(registry), (std::vector<std::string>{"ws_default", "ws_b"}));
}

TEST(WorkspaceRegistry, ARegistryWithoutTheDefaultRecordGetsOneFirst) {
  // When no default record is present, one with recordId "current" and an empty name is put first.
  const auto plain = normalizeRegistry({{"workspaces", {record("ws_b", "ws:ws_b")}}}, kNow);
  EXPECT_EQ(idsOf(plain), (std::vector<std::string>{"ws_default", "ws_b"}));
  EXPECT_EQ(plain.workspaces[0].recordId, "current");
  EXPECT_EQ(plain.workspaces[0].name, "");

  // A ws_default whose recordId is not "current" keeps its id in second place, and the inserted
  // default record takes "ws_default-" followed by kNow.
  const auto taken = normalizeRegistry({{"workspaces", {record("ws_default", "ws:x")}}}, kNow);
  EXPECT_EQ(idsOf(taken),
            (std::vector<std::string>{"ws_default-" + std::to_string(kNow), "ws_default"}));

  // A null value, a bare string, and a "workspaces" member that is not a list all yield only the
  // default record.
  for (const Json& broken : {Json(nullptr), Json("x"), Json{{"workspaces", "x"}}}) {
    EXPECT_EQ(idsOf(normalizeRegistry(broken, kNow)), std::vector<std::string>{"ws_default"});
  }
}

TEST(WorkspaceRegistry, RecordFieldsAreRepaired) {
  Json raw = record("ws_x", "ws:ws_x");
  raw["type"] = "guest";
  raw["status"] = "deleted";
  raw["name"] = "  many \t\n  spaces\u00a0here ";
  raw["createdAt"] = "12";
  raw.erase("updatedAt");
  raw["link"] = {{"team", "t1"},
                 {"bad key", "x"},
                 {"long", std::string(201, 'x')},
                 {"number", 5},
                 {std::string(33, 'k'), "x"},
                 {"ok200", std::string(200, 'y')}};
  // The type "guest" becomes SelfManaged and the status "deleted" becomes Active. Tabs, newlines
  // and a no-break space collapse to single spaces and are trimmed. createdAt "12" is read as 12,
  // and the missing updatedAt takes createdAt's value. The link keeps only string values of at
  // most 200 characters under valid keys, dropping the key with a space, the 201-character value,
  // the number and the 33-character key.
  const auto registry =
      normalizeRegistry({{"workspaces", {record("ws_default", "current"), raw}}}, kNow);
  const auto& repaired = registry.workspaces.at(1);
  EXPECT_EQ(repaired.type, WorkspaceType::SelfManaged);
  EXPECT_EQ(repaired.status, WorkspaceStatus::Active);
  EXPECT_EQ(repaired.name, "many spaces here");
  EXPECT_EQ(repaired.createdAt, 12);
  EXPECT_EQ(repaired.updatedAt, 12);
  EXPECT_EQ(repaired.link, (Json{{"team", "t1"}, {"ok200", std::string(200, 'y')}}));
  // A record without a link is written out with no "link" member at all.
  EXPECT_FALSE(toJson(registry.workspaces[0]).contains("link"));
}

TEST(WorkspaceRegistry, NamesAreCutAtEightyUtf16Units) {
  EXPECT_EQ(normalizeWorkspaceName(std::string(120, 'n')), std::string(80, 'n'));
  // 79 units, then a character of two units that no longer fits whole.
  const auto name = normalizeWorkspaceName(std::string(79, 'a') + "\xf0\x9f\x98\x80" + "b");
  EXPECT_EQ(js::utf16Length(name), 79u);
  EXPECT_TRUE(normalizeLink(nullptr).is_null());
  const Json tooLong = {{"x", std::string(300, 'v')}};
  // A link whose only entry is dropped becomes null, the same as no link at all.
  EXPECT_TRUE(normalizeLink(&tooLong).is_null());
}

TEST(WorkspaceRegistry, TheActiveWorkspaceIsTheStoredOneOnlyWhileItIsActive) {
  auto registry = normalizeRegistry(
      {{"workspaces",
        {record("ws_default", "current"), record("ws_b", "ws:ws_b"), record("ws_c", "ws:ws_c")}}},
      kNow);
  // A stored id that names an active record wins; an unknown id or none falls back to ws_default.
  EXPECT_EQ(selectActiveWorkspace(registry, "ws_c").id, "ws_c");
  EXPECT_EQ(selectActiveWorkspace(registry, "ws_missing").id, "ws_default");
  EXPECT_EQ(selectActiveWorkspace(registry, std::nullopt).id, "ws_default");
  registry.workspaces[0].status = WorkspaceStatus::Archived;
  registry.workspaces[2].status = WorkspaceStatus::Archived;
  // When the stored record and the default are both archived, the first active record is chosen;
  // when every record is archived, ws_default is returned anyway.
  EXPECT_EQ(selectActiveWorkspace(registry, "ws_c").id, "ws_b");
  registry.workspaces[1].status = WorkspaceStatus::Archived;
  EXPECT_EQ(selectActiveWorkspace(registry, "ws_c").id, "ws_default");
}

TEST(WorkspaceRegistry, NewIdsAreVersionFourUuids) {
  const auto id = newWorkspaceId();
  // "ws_" followed by a 36-character UUID; in the 8-4-4-4-12 form, index 14 of the UUID is the
  // version digit.
  ASSERT_EQ(id.size(), 3u + 36u);
  EXPECT_TRUE(isValidWorkspaceId(id));
  EXPECT_EQ(id[3 + 14], '4');
  EXPECT_NE(id, newWorkspaceId());
  // Rejected: the bare prefix, a colon instead of the underscore, the prefix at the wrong end, a
  // space, and a non-ASCII letter.
  for (const char* bad : {"ws_", "ws:x", "x_ws", "ws_a b", "ws_ä"}) {
    EXPECT_FALSE(isValidWorkspaceId(bad)) << bad;
  }
}

TEST(WorkspaceCapabilities, TableAndFeatureAreas) {
  struct Row {
    const char* capability;
    bool self, member, manager;
  };
  // Each row gives whether self-managed, team-member and team-manager workspaces have the
  // capability; a name the table does not know, like "somethingNew", is granted to every type.
  const Row rows[] = {
      {"timeTracking", true, true, false}, {"ownMasterData", true, false, false},
      {"company", true, false, true},      {"tax", true, false, true},
      {"invoicing", true, false, true},    {"teamCatalog", false, false, true},
      {"teamReports", false, true, false}, {"reportInbox", false, false, true},
      {"somethingNew", true, true, true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(hasCapability(WorkspaceType::SelfManaged, row.capability), row.self)
        << row.capability;
    EXPECT_EQ(hasCapability(WorkspaceType::TeamMember, row.capability), row.member)
        << row.capability;
    EXPECT_EQ(hasCapability(WorkspaceType::TeamManager, row.capability), row.manager)
        << row.capability;
  }
  // Feature areas: a manager cannot use "tracking", and a member cannot use "customers" or
  // "activities"; "company" for a manager and "appearance" for a member are allowed.
  EXPECT_FALSE(isFeatureAllowed(WorkspaceType::TeamManager, "tracking"));
  EXPECT_FALSE(isFeatureAllowed(WorkspaceType::TeamMember, "customers"));
  EXPECT_FALSE(isFeatureAllowed(WorkspaceType::TeamMember, "activities"));
  EXPECT_TRUE(isFeatureAllowed(WorkspaceType::TeamManager, "company"));
  EXPECT_TRUE(isFeatureAllowed(WorkspaceType::TeamMember, "appearance"));
}

}  // namespace
}  // namespace tikra::workspace
