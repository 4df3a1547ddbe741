// The command line against a real data folder: each invocation opens the data as its own process
// would (a site, a store and a tracker of its own), so what one stores the next one reads.
#include "host/cli/cli_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/store/database.h"
#include "core/store/storage_site.h"
#include "core/workspace/workspaces.h"
#include "host/cli/cli_session.h"
#include "host/tests/storage_test_host.h"

namespace tikra::cli {
namespace {

using model::Ms;

// Holds what one invocation answered: its exit status and all it wrote to stdout and stderr.
struct Result {
  int status = 0;
  std::string out;
  std::string err;
};

// Each test gets a fresh data folder, seeded by the constructor and removed with all its contents
// by the destructor.
class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() { seed(); }
  ~CommandLineTest() override { std::filesystem::remove_all(folder_); }

  Result run(std::vector<std::string> arguments) {
    // Every run is pointed at this test's folder. One case passes a second --data-dir after this
    // one, and the case list expects the program to use that one.
    arguments.insert(arguments.begin(), {"--data-dir", folder_.string()});
    std::ostringstream out;
    std::ostringstream err;
    // Both streams are string streams, so each case can search the text that was written.
    Io io{out, err, false, false, {}};
    const int status = runCommandLine(arguments, io);
    return {status, out.str(), err.str()};
  }

  // Writes the text into the data folder in binary mode, so its line endings stay as given, and
  // returns the path for an import.
  std::string file(const std::string& name, const std::string& text) {
    const auto path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // Three projects (two whose names share "Website"), a customer with an umlaut, two shared
  // activities, a blocked lunch hour on 5 March 2024, and a second workspace.
  void seed() {
    // The locale is set to English before any session opens, because every message the cases match
    // is English text.
    store::StorageSite(folder_).preferences().set("tikranext-locale", "en");
    // The session opens the folder as one invocation would. finish() closes it, and only then does
    // the next run read the seeded state.
    CliSession session(folder_, std::nullopt, {});
    session.tracker().change([](model::State& state) {
      model::Customer customer;
      customer.id = "c";
      customer.name = "Müller GmbH";
      state.customers.push_back(customer);
      for (const auto& [id, name] : {std::pair("w", "Website"), std::pair("r", "Website Relaunch"),
                                     std::pair("b", "Backoffice")}) {
        model::Project project;
        project.id = id;
        project.name = name;
        // Only Website belongs to the customer. The "--customer muller" case relies on that, and
        // on "muller" matching "Müller".
        if (std::string_view(id) == "w") project.customerId = "c";
        state.projects.push_back(project);
      }
      // Website starts out selected. After the cases, the test expects the selection to be r.
      state.selectedProjectId = "w";
      for (const auto& [id, name] : {std::pair("d", "Design"), std::pair("v", "Development")}) {
        model::Activity activity;
        activity.id = id;
        activity.name = name;
        state.activities.push_back(activity);
      }
      model::BlockedArea lunch;
      lunch.id = "lunch";
      lunch.startTime = lunchStart();
      lunch.durationMs = 3600000;
      state.blockedAreas.push_back(lunch);
    });
    // This is the second workspace, which the "--workspace side" case opens and the workspaces
    // listing shows.
    workspace::createWorkspace(session.store(), {"self_managed", "Side work", {}, {}});
    session.finish();
  }

  // Returns 12:00 local time on 5 March 2024. tm_year counts from 1900 and tm_mon from 0, hence
  // 124 and 2.
  static Ms lunchStart() {
    std::tm local{};
    local.tm_year = 124;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 12;
    // With tm_isdst at -1, mktime decides whether daylight saving applies. Its result is in
    // seconds, so it is multiplied by 1000 to give milliseconds.
    local.tm_isdst = -1;
    return static_cast<Ms>(std::mktime(&local)) * 1000;
  }

  std::filesystem::path folder_ = testing::freshFolder("tikra-cli");
};

// The cases run in order on one folder, so each sees what the earlier ones stored. The relaunch
// timer is stopped by the first stop. The two successful adds feed the log and report cases. The
// 12:30 add falls inside the 12:00–13:00 lunch. Usage mistakes exit with 2 and refusals with 1.
TEST_F(CommandLineTest, InvocationsAnswerStatusOutputAndRefusals) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // contained in stdout
    std::string err;  // contained in stderr
  } cases[] = {
      {{"status"}, 1, "No timer running", ""},
      {{"start", "web"}, 1, "", "fits several: Website, Website Relaunch. Nothing was changed."},
      {{"start", "nothing"}, 1, "", "The project was not found."},
      {{"start", "relaunch", "Fix header", "--activity", "devel"},
       0,
       "Started Website Relaunch / Development at",
       ""},
      {{"status", "--json"},
       0,
       R"({"running":true,"project":"Website Relaunch","activity":"Development","note":"Fix header")",
       ""},
      {{"start", "backoffice"}, 1, "", "A timer is already running."},
      {{"stop"}, 0, "Stopped Website Relaunch after 0:00:0", ""},
      {{"stop"}, 1, "", "No timer is running."},
      {{"add", "backoffice", "--from", "2024-03-05 12:30", "--duration", "30m"},
       1,
       "",
       "This time lies in a blocked area"},
      {{"add", "backoffice", "--from", "2024-03-05 09:00", "--duration", "soon"},
       1,
       "",
       "Please enter a valid duration."},
      {{"add", "backoffice", "--from", "2024-03-05 09:00"},
       2,
       "",
       "add needs --from and either --to or --duration"},
      {{"add", "BACKOFFICE", "--from", "2024-03-05 09:00", "--to", "2024-03-05 10:30", "Planning"},
       0,
       "Added Backoffice / Design 2024-03-05 09:00 (1:30:00)",
       ""},
      {{"add", "website", "--from", "2024-03-06T08:00", "--duration", "1,5h", "--activity",
        "design"},
       0,
       "Added Website / Design 2024-03-06 08:00 (1:30:00)",
       ""},
      {{"log", "--from", "2024-03", "--to", "2024-03", "--format", "json"},
       0,
       R"("durationMs":5400000,"project":"Backoffice","activity":"Design","customer":"","note":"Planning")",
       ""},
      {{"log", "--customer", "muller", "--format", "table"},
       0,
       "2024-03-06 08:00  09:30   1:30:00  Website  Design    Müller GmbH\n",
       ""},
      {{"report", "--from", "2024-W10", "--by", "day,project", "--format", "csv"},
       0,
       "day,project,duration,hours\n2024-03-05,Backoffice,1:30:00,1.50\n"
       "2024-03-06,Website,1:30:00,1.50\n",
       ""},
      {{"report", "--by", "customer", "--format", "json"},
       0,
       R"({"customer":"Müller GmbH","duration":"1:30:00","hours":1.50})",
       ""},
      {{"log", "--from", "someday"}, 2, "", "--from: \"someday\" names no day"},
      {{"log", "--project", "nothing"}, 1, "", "The project was not found."},
      {{"log", "--format", "xml"}, 2, "", "--format takes table, csv or json"},
      {{"--workspace", "side", "projects", "--format", "csv"},
       0,
       "name,customer,status,hours\n",
       ""},
      {{"--workspace", "nowhere", "status"}, 1, "", "The workspace was not found."},
      {{"workspaces", "--format", "csv"}, 0, ",Side work,self_managed,active,\n", ""},
      {{"workspaces", "--format", "csv"}, 0, ",Default workspace,self_managed,active,yes\n", ""},
      // A data folder that does not exist yet is made, as the window makes it.
      {{"--data-dir", (folder_ / "new" / "data").string(), "status"}, 1, "No timer running", ""},
      {{"frobnicate"}, 2, "", "unknown command frobnicate"},
      {{"start"}, 2, "", "start needs PROJECT"},
      {{"stop", "--json"}, 2, "", "unknown option --json for stop"},
      {{"log", "--help"}, 0, "Usage: tikranext log", ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The arguments, joined with spaces, label any failure of this case.
    for (const auto& argument : c.arguments) shown += argument + ' ';
    SCOPED_TRACE(shown);
    const auto result = run(c.arguments);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    // An empty expected string is found in any output, so only the non-empty expectations check
    // anything.
    EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    // Where no error is expected, stderr must be completely empty, not merely contain "".
    if (c.err.empty()) {
      EXPECT_EQ(result.err, "");
    }
  }
  // The refused start on Backoffice left the selection where the stopped timer put it.
  CliSession session(folder_, std::nullopt, {});
  EXPECT_EQ(session.tracker().state().selectedProjectId, "r");
}

TEST_F(CommandLineTest, ImportRoundTripSkipsDuplicatesAndRefusesBrokenFiles) {
  // Backoffice and Design already exist. Kiosk, Support and Kiosk AG do not, so importing creates
  // one project, one activity and one customer.
  const auto good = file("good.csv",
                         "project;start;end;note;activity;customer\n"
                         "Backoffice;2024-03-04 08:00;2024-03-04 09:00;Mail;Design;\n"
                         "Kiosk;2024-03-04 10:00;2024-03-04 10:45;Screens;Support;Kiosk AG\n");
  const auto broken = file("broken.csv",
                           "project;start;end\nBackoffice;2024-03-07 08:00;2024-03-07 09:00\n"
                           "Backoffice;2024-03-08 08:00;next week\n");
  const auto dry = run({"import", "csv", good, "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out,
            "Would import 2 entries; skipped 0 duplicates and 0 entries shorter than a second\n"
            "Would create 1 project, 1 activity, 1 customer\n");
  // A dry run stores nothing, so the log is still an empty JSON list.
  EXPECT_EQ(run({"log", "--format", "json"}).out, "[\n]\n");

  const auto first = run({"import", "csv", good});
  EXPECT_EQ(first.out,
            "Imported 2 entries; skipped 0 duplicates and 0 entries shorter than a second\n"
            "Created 1 project, 1 activity, 1 customer\n");
  // Importing the same file again finds both entries already stored and skips them as duplicates.
  const auto again = run({"import", "csv", good});
  EXPECT_EQ(again.out,
            "Imported 0 entries; skipped 2 duplicates and 0 entries shorter than a second\n"
            "Created 0 projects, 0 activities, 0 customers\n");
  const auto logged = run({"log", "--format", "csv"}).out;

  const auto refused = run({"import", "csv", broken});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "tikranext import: Line 3 cannot be read: a time or a duration is missing or does not "
            "parse. Nothing was imported.\n");
  // The CSV is not a timew export, so it is refused and the log stays unchanged.
  const auto wrong = run({"import", "timew", good});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("The file is not a timew export."), std::string::npos);
  EXPECT_EQ(run({"log", "--format", "csv"}).out, logged);
  // The CSV log quotes each field and separates them with semicolons, giving customer, project,
  // activity and note in that order.
  EXPECT_NE(logged.find("\"Kiosk AG\";\"Kiosk\";\"Support\";\"Screens\""), std::string::npos)
      << logged;
}

// Listings read the stored record and write nothing; where there is no record yet they open the
// data as every other command does, which creates it.
TEST_F(CommandLineTest, ListingsWriteNothingAndCreateWhatIsMissing) {
  // Reads the revision of the stored "current" state, or 0 when there is no record yet.
  const auto revision = [](const std::filesystem::path& folder) {
    store::Database database(folder / "tikranext.db");
    const auto head = database.stateRows().head("current");
    return head ? head->revision : 0;
  };
  const auto before = revision(folder_);
  // The three listings must leave the revision where it was.
  for (const std::string command : {"log", "report", "projects"}) {
    EXPECT_EQ(run({command, "--format", "csv"}).status, 0) << command;
  }
  EXPECT_EQ(revision(folder_), before);

  // This folder has no data yet. Listing it opens the data like any other command, which creates
  // the record, so its revision is at least 1.
  const auto empty = testing::freshFolder("tikra-cli-empty");
  std::ostringstream out;
  std::ostringstream err;
  Io io{out, err, false, false, {}};
  EXPECT_EQ(runCommandLine({"--data-dir", empty.string(), "log", "--format", "json"}, io), 0);
  EXPECT_EQ(out.str(), "[\n]\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_GE(revision(empty), 1);
  std::filesystem::remove_all(empty);
}

TEST_F(CommandLineTest, HelpManPageAndCompletionComeFromOneTable) {
  const auto man = run({"help", "--man"});
  EXPECT_EQ(man.status, 0);
  const auto completion = run({"help", "--completion", "bash"}).out;
  for (const char* command :
       {"status", "start", "stop", "add", "log", "report", "projects", "workspaces", "import"}) {
    EXPECT_NE(run({"help"}).out.find(std::string("  ") + command), std::string::npos) << command;
    EXPECT_NE(man.out.find(std::string(".SS \"") + command), std::string::npos) << command;
    EXPECT_NE(completion.find(std::string("    ") + command + ") opts="), std::string::npos)
        << command;
    // rfind at position 0 returns 0 only when the text starts with the usage line.
    EXPECT_EQ(run({command, "--help"}).out.rfind(std::string("Usage: tikranext ") + command, 0), 0u)
        << command;
  }
  // Import is the one command whose completion options are checked in full, down to its four
  // options.
  EXPECT_NE(completion.find("import) opts=\"$opts --dry-run --map --column --default-project\""),
            std::string::npos);
}

}  // namespace
}  // namespace tikra::cli
