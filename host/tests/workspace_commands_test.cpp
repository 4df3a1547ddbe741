/*
 * Tests the workspace commands on real storage with German refusal messages: creating a workspace
 * from a type, name, seed and link, switching to it through a page reload, and the refusals for
 * unknown types and for missing, archived, open and first workspaces. Refusals from the core carry
 * a code, params and a message, while badly typed arguments come back as a plain string naming the
 * argument.
 */
#include <gtest/gtest.h>

#include "core/text/user_error_text.h"
#include "host/tests/storage_test_host.h"

namespace tikra::testing {
namespace {

using bridge::Json;

class WorkspaceCommandsTest : public StorageTestHost {
 protected:
  WorkspaceCommandsTest() {
    // The localizer always answers German, so messages are compared with the German texts.
    dispatcher->setLocalizer(text::userErrorLocalizer([] { return std::string("de"); }));
    value(*page, "storage_initialize");
  }

  // Switching takes effect the way it does in the program: the page reloads.
  void switchTo(const std::string& id) {
    EXPECT_EQ(value(*page, "workspace_switch", {{"id", id}}), nullptr);
    // The old page is destroyed here, closing its session, before the new one initialises on the
    // switched workspace.
    page = openPage();
    value(*page, "storage_initialize");
  }

  std::unique_ptr<Page> page = openPage();
};

TEST_F(WorkspaceCommandsTest, CreatedWorkspaceOpensAfterTheSwitchWithItsSeed) {
  const auto created = value(*page, "workspace_create",
                             {{"type", "team_manager"},
                              {"name", "  Team   North  "},
                              {"seed", {{"settings", {{"onboardingCompleted", true}}}}},
                              {"link", {{"teamId", "t-1"}, {"bad key", "x"}}}});
  // The name loses its outer spaces and has inner runs collapsed, and the link keeps teamId but
  // drops the key with a space in it.
  const std::string id = created["id"];
  EXPECT_TRUE(id.starts_with("ws_"));
  EXPECT_EQ(created["name"], "Team North");
  EXPECT_EQ(created["recordId"], "ws:" + id);
  EXPECT_EQ(created["link"], (Json{{"teamId", "t-1"}}));
  // The list now holds the default workspace and the new one.
  EXPECT_EQ(value(*page, "workspace_list").size(), 2u);

  switchTo(id);
  EXPECT_EQ(value(*page, "workspace_active")["id"], id);
  // The seed's onboardingCompleted shows in the summary once the new workspace is open.
  const auto summary = value(*page, "state_summary");
  EXPECT_EQ(summary["workspace"]["type"], "team_manager");
  EXPECT_EQ(summary["onboardingCompleted"], true);
  // This team_manager workspace turns off tracking and customers but keeps invoicing and the
  // report inbox.
  const auto allowed = value(*page, "workspace_capabilities");
  EXPECT_EQ(allowed["capabilities"]["timeTracking"], false);
  EXPECT_EQ(allowed["capabilities"]["reportInbox"], true);
  EXPECT_EQ(allowed["features"]["tracking"], false);
  EXPECT_EQ(allowed["features"]["customers"], false);
  EXPECT_EQ(allowed["features"]["invoicing"], true);
}

TEST_F(WorkspaceCommandsTest, RefusalsCarryTheCoreCodes) {
  const std::string other =
      value(*page, "workspace_create", {{"type", "self_managed"}, {"name", "Other"}})["id"];
  // The second new workspace is archived so that switching to it can be refused.
  const std::string archived =
      value(*page, "workspace_create", {{"type", "self_managed"}, {"name", "Old"}})["id"];
  value(*page, "workspace_archive", {{"id", archived}});

  // The code is what the page tells refusals apart by; the message is what the user reads.
  struct Case {
    std::string command;
    Json args;
    std::string code;
    std::string message;
  };
  // ws_default is the open workspace at this point, so archiving or deleting it is refused as the
  // active one.
  const Case cases[] = {
      {"workspace_create",
       {{"type", "guest"}, {"name", "X"}},
       "workspace-unknown-type",
       "Unbekannter Arbeitsbereichstyp guest"},
      {"workspace_switch",
       {{"id", "ws_missing"}},
       "workspace-not-found",
       "Der Arbeitsbereich wurde nicht gefunden."},
      {"workspace_rename",
       {{"id", "ws_missing"}, {"name", "X"}},
       "workspace-not-found",
       "Der Arbeitsbereich wurde nicht gefunden."},
      {"workspace_switch",
       {{"id", archived}},
       "workspace-archived",
       "Dieser Arbeitsbereich ist archiviert. Stellen Sie ihn wieder her, bevor Sie zu ihm "
       "wechseln."},
      {"workspace_archive",
       {{"id", "ws_default"}},
       "workspace-is-active",
       "Der geöffnete Arbeitsbereich kann nicht archiviert oder gelöscht werden. Wechseln Sie "
       "zuerst in einen anderen Arbeitsbereich."},
      {"workspace_delete",
       {{"id", "ws_default"}},
       "workspace-is-active",
       "Der geöffnete Arbeitsbereich kann nicht archiviert oder gelöscht werden. Wechseln Sie "
       "zuerst in einen anderen Arbeitsbereich."},
  };
  for (const auto& c : cases) {
    const auto refused = error(*page, c.command, c.args);
    EXPECT_EQ(refused["error"], c.code) << c.command << ' ' << c.args.dump();
    EXPECT_TRUE(refused["params"].is_object()) << c.command;
    EXPECT_EQ(refused["message"], c.message) << c.command;
  }
  // Params carry the values the message is built from, here the unknown type.
  EXPECT_EQ(error(*page, "workspace_create", {{"type", "guest"}, {"name", "X"}})["params"],
            (Json{{"type", "guest"}}));

  // After the switch ws_default is no longer open, yet deleting it is still refused because it is
  // the first.
  switchTo(other);
  const auto first = error(*page, "workspace_delete", {{"id", "ws_default"}});
  EXPECT_EQ(first["error"], "workspace-is-first");
  EXPECT_EQ(first["message"], "Der erste Arbeitsbereich kann nicht gelöscht werden.");
  // The archived workspace is restored and then deleted, leaving the default and the other one.
  EXPECT_EQ(value(*page, "workspace_restore", {{"id", archived}})["status"], "active");
  EXPECT_EQ(value(*page, "workspace_delete", {{"id", archived}}), nullptr);
  EXPECT_EQ(value(*page, "workspace_list").size(), 2u);
}

TEST_F(WorkspaceCommandsTest, ArgumentsAreDecodedStrictly) {
  struct Case {
    std::string command;
    Json args;
    std::string piece;
  };
  // Each case has a missing or mistyped argument; the refusal is a plain string naming it.
  const Case cases[] = {
      {"workspace_create", {{"type", "self_managed"}}, "`name`"},
      {"workspace_create", {{"type", "self_managed"}, {"name", "X"}, {"seed", "{}"}}, "`seed`"},
      {"workspace_create", {{"type", "self_managed"}, {"name", "X"}, {"link", {1, 2}}}, "`link`"},
      {"workspace_rename", {{"id", "ws_default"}, {"name", 5}}, "`name`"},
      {"workspace_switch", Json::object(), "`id`"},
  };
  for (const auto& c : cases) {
    const auto refused = error(*page, c.command, c.args);
    ASSERT_TRUE(refused.is_string()) << c.command << ' ' << refused.dump();
    EXPECT_NE(refused.get<std::string>().find(c.piece), std::string::npos) << refused;
  }
  // None of the refused calls created a workspace.
  EXPECT_EQ(value(*page, "workspace_list").size(), 1u);
}

}  // namespace
}  // namespace tikra::testing
