/*
 * Runs the workspace operations against a real state store in a temporary folder: creating,
 * renaming, archiving, restoring, deleting and switching workspaces, and the capability and
 * feature checks. Each test starts from a store whose storage SetUp has already initialised, so
 * the default workspace exists and is active. A refusal is seen through the key of the UserError
 * it throws. What reached disk is checked by reading database rows back with storedRow. After a
 * switch, the tests call initializeStorage again before they rely on the newly active workspace.
 */
#include <gtest/gtest.h>

#include "core/store/tracker.h"
#include "core/tests/helpers/store_fixture.h"
#include "core/util/user_error.h"
#include "core/workspace/workspaces.h"

namespace tikra::workspace {
namespace {

using store::StateStore;
using store::StorageSite;
using testing::TempFolder;

// Runs the action and returns the key of the UserError it throws, or an empty string when it
// completes; any other exception passes through and fails the test.
std::string refusal(const std::function<void()>& action) {
  try {
    action();
  } catch (const UserError& e) {
    return e.key();
  }
  return "";
}

class WorkspaceOperations : public ::testing::Test {
 protected:
  // Every test begins with the default workspace in place; initial_ keeps the state this call
  // returned, so a Tracker can start from it.
  void SetUp() override { initial_ = store_.initializeStorage().state; }

  // The declaration order matters: members are built in the order declared, site_ uses folder_'s
  // path and store_ uses site_.
  TempFolder folder_;
  StorageSite site_{folder_.path()};
  StateStore store_{site_};
  model::State initial_;
};

TEST_F(WorkspaceOperations, EveryOperationNeedsAnInitialisedStore) {
  // fresh shares site_ with store_, which was initialised, so each refusal comes from this
  // StateStore object never having been initialised, not from what is on disk.
  StateStore fresh(site_);
  const std::vector<std::function<void()>> operations = {
      [&] { listWorkspaces(fresh); },
      [&] { activeWorkspace(fresh); },
      [&] { createWorkspace(fresh, testing::request("self_managed")); },
      [&] { renameWorkspace(fresh, "ws_default", "x"); },
      [&] { archiveWorkspace(fresh, "ws_default"); },
      [&] { restoreWorkspace(fresh, "ws_default"); },
      [&] { deleteWorkspace(fresh, "ws_default"); },
      [&] { switchWorkspace(fresh, "ws_default"); },
      [&] { hasCapability(fresh, "tax"); },
      [&] { isFeatureAllowed(fresh, "tax"); },
  };
  for (const auto& operation : operations) EXPECT_EQ(refusal(operation), "storage-not-initialized");
}

TEST_F(WorkspaceOperations, CreateChecksTheTypeAndTheNameAndSeedsTheDocument) {
  // An unknown type is refused, and a 120-character name is refused rather than cut; the listing
  // below shows that neither attempt added a record.
  EXPECT_EQ(refusal([&] { createWorkspace(store_, testing::request("guest", "g")); }),
            "workspace-unknown-type");
  EXPECT_EQ(refusal([&] {
              createWorkspace(store_, testing::request("team_manager", std::string(120, 'm')));
            }),
            "errors.textTooLong");
  EXPECT_EQ(listWorkspaces(store_).size(), 1u);

  // The 80-character name is padded with a space on each side, so 82 characters are accepted and
  // trimmed to 80: the length limit applies after trimming. The link entry "huge" with a
  // 300-character value is dropped while "team" is kept, and the seed becomes the new workspace's
  // first document.
  const auto created =
      createWorkspace(store_, {.type = "team_manager",
                               .name = " " + std::string(80, 'm') + " ",
                               .seed = {{"settings", {{"onboardingCompleted", true}}},
                                        {"plugins",
                                         {{"enabled", {{"tikranext.team", true}}},
                                          {"settings", {{"tikranext.team", {{"relay", "r"}}}}}}}},
                               .link = {{"team", "t-1"}, {"huge", std::string(300, 'x')}}});
  EXPECT_EQ(created.name, std::string(80, 'm'));
  EXPECT_EQ(created.recordId, "ws:" + created.id);
  EXPECT_EQ(created.link, (Json{{"team", "t-1"}}));
  const auto row = testing::storedRow(folder_.path(), created.recordId);
  ASSERT_TRUE(row);
  // The seeded document is written once, as revision 1, and its settings and plugin entries come
  // back unchanged.
  EXPECT_EQ(row->revision, 1);
  const auto document = Json::parse(row->data);
  EXPECT_EQ(document["settings"]["onboardingCompleted"], true);
  EXPECT_EQ(document["plugins"]["enabled"]["tikranext.team"], true);
  EXPECT_EQ(document["plugins"]["settings"]["tikranext.team"]["relay"], "r");

  // A second StateStore on the same site reads the registry back from storage: two records, the
  // new one after the default.
  StateStore reopened(site_);
  reopened.initializeStorage();
  ASSERT_EQ(listWorkspaces(reopened).size(), 2u);
  EXPECT_EQ(listWorkspaces(reopened)[1].type, WorkspaceType::TeamManager);
}

TEST_F(WorkspaceOperations, RenameArchiveRestoreAndTheirRefusals) {
  const auto other = createWorkspace(store_, testing::request("self_managed", "a"));
  // Renaming trims the name and collapses runs of spaces: "  New   name " becomes "New name".
  EXPECT_EQ(renameWorkspace(store_, other.id, "  New   name ").name, "New name");
  EXPECT_EQ(refusal([&] { renameWorkspace(store_, "ws_nope", "x"); }), "workspace-not-found");
  // The default workspace is active, so it cannot be archived; the other one can, after which
  // switching to it is refused until it is restored.
  EXPECT_EQ(refusal([&] { archiveWorkspace(store_, "ws_default"); }), "workspace-is-active");
  EXPECT_EQ(archiveWorkspace(store_, other.id).status, WorkspaceStatus::Archived);
  EXPECT_EQ(refusal([&] { switchWorkspace(store_, other.id); }), "workspace-archived");
  EXPECT_EQ(restoreWorkspace(store_, other.id).status, WorkspaceStatus::Active);
  // An empty key means the switch completed, and the switch stored the workspace id under the
  // active-workspace preference.
  EXPECT_EQ(refusal([&] { switchWorkspace(store_, other.id); }), "");
  EXPECT_EQ(site_.preferences().get("tikranext-active-workspace"), other.id);
}

TEST_F(WorkspaceOperations, DeleteRefusesDefaultAndActiveAndRemovesExactlyItsKeys) {
  const auto a = createWorkspace(store_, testing::request("self_managed", "a"));
  auto b = createWorkspace(store_, testing::request("self_managed", "b"));
  // Registry records with ids where one is a prefix of the other.
  auto registry = store_.registry();
  // Indexes 1 and 2 are a and b in creation order. Their ids are overwritten so that "ws_a" is a
  // prefix of "ws_ab": deleting ws_a must not also remove ws_ab's keys. The record ids stay as
  // they were created.
  registry.workspaces[1].id = "ws_a";
  registry.workspaces[2].id = "ws_ab";
  store_.saveRegistry(registry);
  auto& preferences = site_.preferences();
  // The same keys go into both the preferences and the session: one suffixed per workspace for
  // each of the two ids, and one with no suffix.
  for (const char* key : {"tikranext.view@ws_a", "tikranext.view@ws_ab", "tikranext.view"}) {
    preferences.set(key, "1");
    site_.session().set(key, "1");
  }

  // While the default is active, the active check refuses first. After switching to ws_ab and
  // reinitialising, the default is refused as the first workspace, and ws_ab is refused as the
  // active one.
  EXPECT_EQ(refusal([&] { deleteWorkspace(store_, "ws_default"); }), "workspace-is-active");
  switchWorkspace(store_, "ws_ab");
  store_.initializeStorage();
  EXPECT_EQ(refusal([&] { deleteWorkspace(store_, "ws_default"); }), "workspace-is-first");
  EXPECT_EQ(refusal([&] { deleteWorkspace(store_, "ws_ab"); }), "workspace-is-active");
  EXPECT_EQ(refusal([&] { deleteWorkspace(store_, "ws_missing"); }), "workspace-not-found");

  // Only "tikranext.view@ws_a" disappears from both stores. The unsuffixed key and the ws_ab key
  // remain, a's row is removed, b's row remains, and two records are left.
  deleteWorkspace(store_, "ws_a");
  const std::vector<std::string> left = {"tikranext.view", "tikranext.view@ws_ab"};
  EXPECT_EQ(preferences.keys("tikranext.view"), left);
  EXPECT_EQ(site_.session().keys("tikranext.view"), left);
  EXPECT_FALSE(testing::storedRow(folder_.path(), a.recordId));
  EXPECT_TRUE(testing::storedRow(folder_.path(), b.recordId));
  EXPECT_EQ(listWorkspaces(store_).size(), 2u);
}

TEST_F(WorkspaceOperations, SwitchingOpensTheOtherWorkspaceWithItsOwnState) {
  const auto other = createWorkspace(store_, testing::request("team_member", "member"));
  // The default workspace's document is written before the switch, so the assertions at the end
  // can tell the two workspaces' rows apart.
  store_.persistState(testing::stateNamed("default data")).get();
  switchWorkspace(store_, other.id);
  // Reopening after the switch loads the other workspace's own document, whose company name is
  // empty rather than the default's data.
  const auto opened = store_.initializeStorage();
  EXPECT_EQ(activeWorkspace(store_).id, other.id);
  EXPECT_EQ(opened.state.company.name, "");
  // A team_member workspace has teamReports and lacks invoicing, matching the capability table in
  // the registry tests.
  EXPECT_TRUE(hasCapability(store_, "teamReports"));
  EXPECT_FALSE(isFeatureAllowed(store_, "invoicing"));
  store_.persistState(testing::stateNamed("member data")).get();
  EXPECT_EQ(
      Json::parse(testing::storedRow(folder_.path(), other.recordId)->data)["company"]["name"],
      "member data");
  // storedRow without a record id reads the default workspace's row, which still holds the data
  // written before the switch.
  EXPECT_EQ(Json::parse(testing::storedRow(folder_.path())->data)["company"]["name"],
            "default data");
}

TEST_F(WorkspaceOperations, SwitchingIsRefusedWhileTheLastWriteFailed) {
  const auto other = createWorkspace(store_, testing::request("self_managed", "o"));
  {
    // A separate connection to the same database file; it is closed when the block ends, before
    // the tracker writes.
    store::Database database(folder_.path() / "tikranext.db");
    // Makes the next write of the state record fail, as a full disk would.
    database.connection().exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON state BEGIN SELECT RAISE(ABORT, 'full'); END");
  }
  store::Tracker tracker(store_, initial_);
  tracker.change([](model::State& state) { state.company.name = "unsaved"; });
  // Flushing makes the tracker attempt the write now. The trigger aborts the update, so the
  // tracker reports a failed persist.
  tracker.flushPersistence();
  EXPECT_TRUE(tracker.persistFailed());
  // While the last write failed, the switch is refused and the active-workspace preference keeps
  // its old value.
  EXPECT_EQ(refusal([&] { switchWorkspace(store_, other.id); }), "workspace-unsaved-changes");
  EXPECT_NE(site_.preferences().get("tikranext-active-workspace"), other.id);
  {
    store::Database database(folder_.path() / "tikranext.db");
    database.connection().exec("DROP TRIGGER refuse");
  }
  // With the trigger dropped, a new change flushes successfully, which clears the failure flag,
  // and the same switch now goes through.
  tracker.change([](model::State& state) { state.company.name = "saved"; });
  tracker.flushPersistence();
  EXPECT_FALSE(tracker.persistFailed());
  EXPECT_EQ(refusal([&] { switchWorkspace(store_, other.id); }), "");
}

}  // namespace
}  // namespace tikra::workspace
