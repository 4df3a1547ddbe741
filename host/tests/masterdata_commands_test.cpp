/*
 * Drives the master-data commands for projects, activities, customers, company data and settings
 * against real storage, calling them through a page and checking the JSON answers and refusals.
 * The fixture registers the commands on the base's dispatcher and sessions, localises refusals
 * into English, and collects the name from every "project:created" hook payload into `heard`. Some
 * tests write entries or invoices straight into the session's state through its tracker, then
 * check how the commands read them. The destructor resets the dispatcher and sessions itself, so
 * the host stops while `page` and `hooks` still exist.
 */
#include "host/commands/masterdata_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "core/plugins/hook_bus.h"
#include "core/text/user_error_text.h"
#include "host/tests/storage_test_host.h"

namespace tikra::testing {
namespace {

using bridge::Json;

class MasterDataCommandsTest : public StorageTestHost {
 protected:
  MasterDataCommandsTest() {
    // The fixture's own hook bus goes in here, so anything the commands publish reaches the
    // handler below.
    commands::registerMasterDataCommands(*dispatcher, *sessions, hooks);
    // Pinned to English so the refusal messages can be compared as literal text. Names the
    // commands generate, such as clone names, follow the stored locale preference instead.
    dispatcher->setLocalizer(
        [](const UserError& error) { return text::userErrorText(error, "en"); });
    // Clones fire this hook too, so `heard` lists every project that was created, in creation
    // order.
    hooks.on("project:created", [this](const plugins::HookBus::Json& payload) {
      heard.push_back(payload["project"]["name"].get<std::string>());
    });
    // Every test starts with initialised storage, before any master-data command runs.
    value(*page, "storage_initialize");
  }

  // The page and the hook bus go before the base class stops the host, but the last change's
  // write still reports to both: stop the host while they are alive.
  ~MasterDataCommandsTest() override {
    dispatcher.reset();
    sessions.reset();
  }

  plugins::HookBus hooks;
  std::vector<std::string> heard;
  // Members are initialised before the constructor body runs, so this page exists before the
  // commands are registered.
  std::unique_ptr<Page> page = openPage();
};

TEST_F(MasterDataCommandsTest, ProjectsAnswerWithTheirNoticeAndTheSidebarViewModel) {
  // The surrounding spaces are trimmed away before the name is stored.
  const auto added = value(*page, "project_add", {{"name", " Website "}});
  EXPECT_EQ(added["project"]["name"], "Website");
  // The notice is a translation key with empty params, not finished text.
  EXPECT_EQ(added["notice"],
            (Json{{"key", "app.notices.projectCreated"}, {"params", Json::object()}}));
  const std::string id = added["project"]["id"];

  // A German locale preference gives the clone the suffix " (Kopie)".
  site->preferences().set("tikranext-locale", "de");
  const auto clone = value(*page, "project_clone", {{"id", id}});
  EXPECT_EQ(clone["project"]["name"], "Website (Kopie)") << "clone names follow the language";
  EXPECT_EQ(heard, (std::vector<std::string>{"Website", "Website (Kopie)"}));

  // Only the budget amount is given; the row below shows the unit "hours" and the period "total"
  // filled in.
  value(*page, "project_update",
        {{"id", id}, {"changes", {{"color", "teal"}, {"budget", {{"amount", 3}}}}}});
  // Index 5 is past the end of a two-project list, so the project lands at the last position, 1.
  EXPECT_EQ(value(*page, "project_move", {{"id", id}, {"index", 5}}), (Json{{"index", 1}}));
  const auto list = value(*page, "projects_list");
  // The clone, created last, is the selected project. No timer runs, so `timerProjectId` is null.
  EXPECT_EQ(list["selectedProjectId"], clone["project"]["id"]);
  EXPECT_EQ(list["timerProjectId"], nullptr);
  ASSERT_EQ(list["projects"].size(), 2u);
  // Fields that were never set come back as defaults: null ids, a zero rate and no archived or
  // managed flag.
  EXPECT_EQ(list["projects"][1],
            (Json{{"id", id},
                  {"name", "Website"},
                  {"color", "teal"},
                  {"archived", false},
                  {"managed", false},
                  {"customerId", nullptr},
                  {"defaultActivityId", nullptr},
                  {"hourlyRate", 0},
                  {"budget", {{"amount", 3}, {"unit", "hours"}, {"period", "total"}}},
                  {"totalMs", 0}}));
}

TEST_F(MasterDataCommandsTest, ProjectRowsCarryTheirOwnEntriesTotal) {
  const std::string a = value(*page, "project_add", {{"name", "A"}})["project"]["id"];
  const std::string b = value(*page, "project_add", {{"name", "B"}})["project"]["id"];
  value(*page, "project_add", {{"name", "C"}});
  // The entries go straight into state rather than through a command, so only the summing in
  // `projects_list` is under test.
  sessions->of(*page->session)->tracker().change([&](model::State& state) {
    // Project A totals 60000 + 1500 = 61500. B gets 5000 and C, with no entries, gets 0. The 700
    // on "gone" names no project, so it appears in no total.
    for (const auto& [id, project, duration] : {std::tuple{"e1", a, 60000},
                                                {"e2", b, 5000},
                                                {"e3", a, 1500},
                                                {"e4", std::string("gone"), 700}}) {
      model::Entry entry;
      entry.id = id;
      entry.projectId = project;
      entry.startTime = 1700000000000;
      entry.durationMs = duration;
      state.entries.push_back(entry);
    }
  });
  const auto list = value(*page, "projects_list");
  std::map<std::string, Json> totals;
  // Keyed by name, so the check does not depend on the row order.
  for (const auto& row : list["projects"]) totals[row["name"]] = row["totalMs"];
  EXPECT_EQ(totals, (std::map<std::string, Json>{{"A", 61500}, {"B", 5000}, {"C", 0}}));
}

TEST_F(MasterDataCommandsTest, RefusalsAreLocalisedCoreErrors) {
  // A core refusal is an object: an error key, its params, and the message the localizer rendered.
  EXPECT_EQ(error(*page, "project_add", {{"name", "  "}}),
            (Json{{"error", "errors.projectNameRequired"},
                  {"params", Json::object()},
                  {"message", "Please enter a project name."}}));
  EXPECT_EQ(error(*page, "project_select", {{"id", "nope"}})["message"],
            "The project was not found.");
  // Seeds an issued invoice numbered "0007", so 7 is the highest number in use.
  sessions->of(*page->session)->tracker().change([](model::State& state) {
    state.invoices.emplace_back(Json{{"id", "i1"}, {"number", "0007"}, {"status", "issued"}});
  });
  const auto tooLow = error(*page, "company_save", {{"changes", {{"nextInvoiceNumber", 5}}}});
  EXPECT_EQ(tooLow["error"], "errors.invoiceNumberTooLow");
  // The lowest allowed next number is one past the highest one in use: 7 + 1 = 8.
  EXPECT_EQ(tooLow["params"], (Json{{"min", 8}}));
  EXPECT_EQ(tooLow["message"],
            "The next invoice number must be at least 8. Lower numbers in this number range are "
            "already in use.");
}

TEST_F(MasterDataCommandsTest, DecodingIsStrict) {
  const std::string id = value(*page, "project_add", {{"name", "P"}})["project"]["id"];
  struct Case {
    const char* command;
    Json args;
  };
  // Each case is malformed only in shape: a wrong type, an unknown key ("colour"), `changes` given
  // as a string, or a null name.
  const std::vector<Case> cases = {
      {"project_add", {{"name", 5}}},
      {"project_update", {{"id", id}, {"changes", {{"colour", "red"}}}}},
      {"project_update", {{"id", id}, {"changes", {{"hourlyRate", "80"}}}}},
      {"project_update", {{"id", id}, {"changes", "name"}}},
      {"project_move", {{"id", id}, {"index", "1"}}},
      {"activity_add", {{"projectId", id}, {"name", "A"}, {"billable", "yes"}}},
      {"activity_scope_set", {{"scope", "everything"}}},
      {"customer_update", {{"id", "c"}, {"changes", {{"name", nullptr}}}}},
      {"company_save", {{"changes", {{"vatRate", "19"}}}}},
      {"settings_save", {{"changes", {{"unknownSwitch", true}}}}},
  };
  // A snapshot taken before the refusals; the comparison afterwards shows that no refused call
  // stored anything.
  const auto before = value(*page, "projects_list");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    const auto refused = error(*page, c.command, c.args);
    EXPECT_TRUE(refused.is_string()) << "a bridge-level text, not a core refusal";
  }
  EXPECT_EQ(value(*page, "projects_list"), before);
  // The vatRate stays 19, even though the refused save carried "19" as a string.
  EXPECT_EQ(value(*page, "company_get")["vatRate"], 19);
}

TEST_F(MasterDataCommandsTest, ActivitiesCustomersAndSettingsRoundTrip) {
  const std::string project = value(*page, "project_add", {{"name", "P"}})["project"]["id"];
  // With the scope set to "project", the activities belong to the project and are listed for its
  // id.
  value(*page, "activity_scope_set", {{"scope", "project"}});
  for (const char* name : {"Zebra", "Äther", "apple"}) {
    value(*page, "activity_add", {{"projectId", project}, {"name", name}, {"hourlyRate", 50}});
  }
  const auto list = value(*page, "activities_list", {{"projectId", project}});
  EXPECT_EQ(list["activityScope"], "project");
  std::vector<std::string> names;
  for (const auto& a : list["activities"]) names.push_back(a["name"]);
  // The names come back ordered without regard to case, with "Äther" sorted next to the a's, not
  // after "Zebra".
  EXPECT_EQ(names, (std::vector<std::string>{"apple", "Äther", "Zebra"}));
  // No entry uses any of the three activities, so all of them count as unused and are removed.
  EXPECT_EQ(value(*page, "activities_remove_unused")["count"], 3);

  // The email is trimmed the same way project names are.
  const auto customer = value(*page, "customer_add", {{"name", "ACME"}, {"email", " a@b.test "}});
  EXPECT_EQ(customer["customer"]["email"], "a@b.test");
  EXPECT_EQ(value(*page, "customers_list").size(), 1u);

  // 500 is outside the allowed range of 1 to 365, so the save is refused with a message naming the
  // field.
  const auto refused = error(*page, "settings_save", {{"changes", {{"backupReminderDays", 500}}}});
  EXPECT_EQ(refused["message"],
            "Backup reminder (days): please enter a whole number from 1 to 365.");
  const auto saved = value(*page, "settings_save", {{"changes", {{"backupReminderDays", 30}}}});
  EXPECT_EQ(saved["settings"]["backupReminderDays"], 30);
  EXPECT_EQ(saved["notice"]["key"], "app.notices.settingsSaved");
  // A fresh read returns the saved value, so the save was stored and not only echoed back.
  EXPECT_EQ(value(*page, "settings_get")["backupReminderDays"], 30);
}

}  // namespace
}  // namespace tikra::testing
