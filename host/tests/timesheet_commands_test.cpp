/*
 * Tests the timesheet commands on real storage: a page reads windows of filtered rows with totals
 * for the whole list, selects ranges between two rows, and exports the list as CSV either into the
 * Downloads folder or back to a browser. Each test starts on the same ten seeded entries, and the
 * fixed clock puts the export on Monday 1 June.
 */
#include "host/commands/timesheet_commands.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/plugins/hook_bus.h"
#include "host/tests/storage_test_host.h"

namespace tikra::testing {
namespace {

using bridge::Json;

// Monday 1 June 2026, 09:00 in Berlin (the host tests run under Europe/Berlin).
constexpr model::Ms kMondayNine = 1780297200000;
// Fifteen minutes in milliseconds; entry i starts i quarters after 09:00.
constexpr model::Ms kQuarter = 900000;

class TimesheetCommandsTest : public StorageTestHost {
 protected:
  // English is set before the page opens so names such as "No activity" come out in English.
  TimesheetCommandsTest() {
    site->preferences().set("tikranext-locale", "en");
    startPage();
  }

  // The page closes its session first; dispatcher and sessions go here because the registered
  // commands hold a reference to hooks, which is destroyed before the base destructor stops the
  // host.
  ~TimesheetCommandsTest() override {
    page.reset();
    dispatcher.reset();
    sessions.reset();
  }

  // Opens the page on a workspace of ten entries of project p, a quarter of an hour apart from
  // Monday 09:00 on; e0 is the oldest, e9 the newest, and e5 is invoiced.
  void startPage() {
    // Registers on whatever dispatcher is current, so after restartHost() this must run again; the
    // clock returns 19:00 on the same Monday.
    commands::registerTimesheetCommands(*dispatcher, *sessions, hooks,
                                        host::Downloads(delivery, downloadsFolder),
                                        [] { return kMondayNine + 10 * 3600000; });
    page = openPage();
    value(*page, "storage_initialize");
    sessions->of(*page->session)->tracker().change([](model::State& state) {
      model::Project project;
      project.id = "p";
      project.name = "Website";
      state.projects.push_back(project);
      for (int i = 0; i < 10; ++i) {
        model::Entry entry;
        entry.id = "e" + std::to_string(i);
        entry.projectId = "p";
        entry.startTime = kMondayNine + i * kQuarter;
        entry.durationMs = kQuarter;
        entry.note = i == 3 ? "=1+1" : "";
        entry.invoiced = i == 5;
        state.entries.push_back(entry);
      }
    });
  }

  // Starts from a filter that lets every entry through and overwrites only the members given, e.g.
  // filter({{"status", "paid"}}).
  static Json filter(Json change = Json::object()) {
    Json f{{"period", "all"},   {"project", "all"}, {"customer", "all"},
           {"activity", "all"}, {"status", "all"},  {"search", ""}};
    f.update(change);
    return f;
  }

  static std::vector<std::string> idsOf(const Json& list, const char* member) {
    std::vector<std::string> ids;
    for (const auto& item : list) ids.push_back(item[member]);
    return ids;
  }

  plugins::HookBus hooks;
  std::unique_ptr<Page> page;
};

TEST_F(TimesheetCommandsTest, ThePageGetsTheWindowsItShowsAndTheWholeListsSums) {
  const auto view =
      value(*page, "timesheet_view",
            {{"filter", filter()},
             {"windows", {{{"offset", 0}, {"limit", 2}}, {{"offset", 8}, {"limit", 5}}}}});
  // count and totalMs cover all ten entries; selectable is 9 because the invoiced e5 cannot be
  // selected.
  EXPECT_EQ(view["count"], 10);
  EXPECT_EQ(view["totalMs"], 10 * kQuarter);
  EXPECT_EQ(view["selectable"], 9);
  EXPECT_EQ(view["activityFilter"], "all");
  ASSERT_EQ(view["windows"].size(), 2u);
  // Rows come newest first; the second window asks for five from offset 8 but only e1 and e0 exist
  // there.
  EXPECT_EQ(idsOf(view["windows"][0]["rows"], "entryId"), (std::vector<std::string>{"e9", "e8"}));
  EXPECT_EQ(view["windows"][1]["offset"], 8);
  EXPECT_EQ(idsOf(view["windows"][1]["rows"], "entryId"), (std::vector<std::string>{"e1", "e0"}));
  const auto& row = view["windows"][0]["rows"][0];
  EXPECT_EQ(row["projectName"], "Website");
  EXPECT_EQ(row["activityName"], "No activity");
  EXPECT_EQ(row["customerName"], nullptr);
  EXPECT_EQ(row["hasBillingSetup"], false);

  // 501 rows in one window is over the 500 the command allows, and an unknown status value is
  // refused as well.
  const auto tooMany = call(*page, "timesheet_view",
                            {{"filter", filter()}, {"windows", {{{"offset", 0}, {"limit", 501}}}}});
  EXPECT_EQ(tooMany["ok"], false) << "no window holds more than 500 rows";
  const auto unknown = call(*page, "timesheet_view",
                            {{"filter", filter({{"status", "paid"}})}, {"windows", Json::array()}});
  EXPECT_EQ(unknown["ok"], false);
}

TEST_F(TimesheetCommandsTest, ARangeHoldsTheSelectableRowsBetweenTwoRows) {
  const auto range = [&](Json ids) {
    ids["filter"] = filter();
    return idsOf(value(*page, "timesheet_range", ids)["rows"], "id");
  };
  using Ids = std::vector<std::string>;
  // Either order gives the same newest-first list, and e5 is left out as invoiced.
  EXPECT_EQ(range({{"fromId", "e7"}, {"toId", "e3"}}), (Ids{"e7", "e6", "e4", "e3"}));
  EXPECT_EQ(range({{"fromId", "e3"}, {"toId", "e7"}}), (Ids{"e7", "e6", "e4", "e3"}));
  // An id not in the list gives no rows; with neither id every one of the nine selectable rows
  // comes back.
  EXPECT_EQ(range({{"fromId", "e3"}, {"toId", "gone"}}), Ids{});
  EXPECT_EQ(range(Json::object()).size(), 9u);
  // The search narrows the list to e3, whose note holds "=1"; each row carries just its id and
  // project id.
  const auto rows = value(*page, "timesheet_range", {{"filter", filter({{"search", "=1"}})}});
  EXPECT_EQ(rows["rows"], (Json{{{"id", "e3"}, {"projectId", "p"}}}));
}

TEST_F(TimesheetCommandsTest, TheWindowSavesTheExportIntoTheDownloadsFolder) {
  const auto saved = value(*page, "timesheet_export_csv", {{"filter", filter()}});
  const std::filesystem::path path = saved["path"].get<std::string>();
  // The name takes the clock's date, 2026-06-01.
  EXPECT_EQ(path, downloads / "tikranext-timesheet-2026-06-01.csv");
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The file begins with the UTF-8 byte order mark, then quoted columns separated by semicolons.
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF\"date\";\"start\";")) << text.substr(0, 40);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10) << "a header and ten rows";
  // The note "=1+1" is written with a leading apostrophe so a spreadsheet does not read it as a
  // formula.
  EXPECT_NE(text.find("\"'=1+1\""), std::string::npos) << "the formula guard";

  // A second export under the same name gets a " (2)" suffix instead of overwriting the first
  // file.
  const auto again = value(*page, "timesheet_export_csv", {{"filter", filter()}});
  EXPECT_EQ(again["path"], (downloads / "tikranext-timesheet-2026-06-01 (2).csv").string());
}

TEST_F(TimesheetCommandsTest, ABrowserIsHandedTheExportToDownload) {
  // The page goes before restartHost() so its session closes while the old dispatcher still
  // exists; startPage then registers the commands and seeds again on the new host.
  page.reset();
  delivery = host::Delivery::Browser;
  restartHost();
  startPage();
  // A search that matches nothing leaves only the header in the offered content, and nothing is
  // written to the Downloads folder.
  const auto offered =
      value(*page, "timesheet_export_csv", {{"filter", filter({{"search", "nothing like it"}})}});
  EXPECT_EQ(offered["fileName"], "tikranext-timesheet-2026-06-01.csv");
  EXPECT_EQ(offered["mediaType"], "text/csv;charset=utf-8");
  // The byte order mark and the header alone: 77u/ is the mark in base64.
  EXPECT_TRUE(offered["contentBase64"].get<std::string>().starts_with("77u/ImRhdGUiOyJzdGFydCI7"));
  EXPECT_TRUE(!std::filesystem::exists(downloads) || std::filesystem::is_empty(downloads));
}

}  // namespace
}  // namespace tikra::testing
