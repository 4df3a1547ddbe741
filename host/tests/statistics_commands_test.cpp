/*
 * Exercises the statistics commands through the test host by sending each command by name with
 * JSON arguments and checking the value or error the page gets back. The fixture registers the
 * commands with a fixed clock, opens one page and starts its storage. It then seeds the workspace
 * through that session's tracker, so every test sees the same two projects and one entry.
 */
#include "host/commands/statistics_commands.h"

#include <gtest/gtest.h>

#include "core/plugins/hook_bus.h"
#include "host/tests/storage_test_host.h"

namespace tikra::testing {
namespace {

using bridge::Json;

// Monday 1 June 2026, 09:00 in Berlin (the host tests run under Europe/Berlin).
constexpr model::Ms kMondayNine = 1780297200000;
constexpr model::Ms kHour = 3600000;

// A page on a workspace of two projects: p with a budget of 10 hours and 3 hours on Monday,
// q without budget.
class StatisticsCommandsTest : public StorageTestHost {
 protected:
  StatisticsCommandsTest() {
    site->preferences().set("tikranext-locale", "en");
    // The clock handed to the commands returns 19:00 on that Monday, so period filters and the
    // trend are computed against a fixed now rather than the real time.
    commands::registerStatisticsCommands(*dispatcher, *sessions, hooks,
                                         [] { return kMondayNine + 10 * kHour; });
    page = openPage();
    // The session is started before its tracker is touched; the storage tests show commands
    // refusing with storage-not-initialized until this call.
    value(*page, "storage_initialize");
    sessions->of(*page->session)->tracker().change([](model::State& state) {
      for (const char* id : {"p", "q"}) {
        model::Project project;
        project.id = id;
        project.name = id;
        state.projects.push_back(project);
      }
      // Index 0 is p because the loop pushes p before q.
      state.projects[0].budget =
          model::Budget{10, model::BudgetUnit::Hours, model::BudgetPeriod::Total};
      model::Entry entry;
      entry.id = "e";
      entry.projectId = "p";
      entry.startTime = kMondayNine;
      // Three hours against p's ten-hour total budget is what later gives consumed 3 and pct 30.
      entry.durationMs = 3 * kHour;
      state.entries.push_back(entry);
    });
  }

  // Members of this class are destroyed before the base's, so the page, dispatcher and sessions
  // that were given hooks are released here while hooks still exists.
  ~StatisticsCommandsTest() override {
    page.reset();
    dispatcher.reset();
    sessions.reset();
  }

  // Every dimension is set to all and only the period varies; the second refused case shows that
  // leaving these keys out is an error.
  static Json filter(const char* period) {
    return {{"period", period},
            {"project", "all"},
            {"customer", "all"},
            {"activity", "all"},
            {"status", "all"}};
  }

  plugins::HookBus hooks;
  std::unique_ptr<Page> page;
};

TEST_F(StatisticsCommandsTest, TheViewAnswersFiguresListsAndTrendOfTheFilter) {
  const auto view = value(*page, "statistics_view", {{"filter", filter("quarter")}});
  EXPECT_EQ(view["workspaceHasData"], true);
  EXPECT_EQ(view["figures"]["trackedMs"], 3 * kHour);
  EXPECT_EQ(view["figures"]["rowCount"], 1);
  ASSERT_EQ(view["projectsByTime"].size(), 1u);
  EXPECT_EQ(view["projectsByTime"][0]["key"], "p");
  EXPECT_EQ(view["projectsByTime"][0]["share"], 1);
  EXPECT_EQ(view["bucketSize"], "week");
  // With weekly buckets, the quarter's thirteen-plus weeks come out as 14 buckets.
  EXPECT_EQ(view["trend"].size(), 14u);  // Monday 30 March to the week of 29 June
}

TEST_F(StatisticsCommandsTest, BudgetStatusesComeInTheOrderAsked) {
  // The unknown id gone still gets a slot in the answer, with a null status rather than an error.
  const auto answer = value(*page, "projects_budget_status", {{"ids", {"q", "p", "gone"}}});
  const auto& statuses = answer["statuses"];
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_EQ(statuses[0]["projectId"], "q");
  EXPECT_TRUE(statuses[0]["status"].is_null());
  EXPECT_EQ(statuses[1]["status"]["consumed"], 3);
  EXPECT_EQ(statuses[1]["status"]["pct"], 30);
  EXPECT_EQ(statuses[1]["status"]["status"], "ok");
  EXPECT_TRUE(statuses[2]["status"].is_null());
}

TEST_F(StatisticsCommandsTest, BadArgumentsAreRefused) {
  // Refused in turn: an unknown period, a filter missing its other keys, a list of 51 ids, and ids
  // given as a string instead of an array.
  const std::vector<std::pair<const char*, Json>> cases = {
      {"statistics_view", {{"filter", filter("decade")}}},
      {"statistics_view", {{"filter", {{"period", "all"}}}}},
      {"projects_budget_status", {{"ids", Json(std::vector<std::string>(51, "p"))}}},
      {"projects_budget_status", {{"ids", "p"}}},
  };
  for (const auto& [command, args] : cases) {
    EXPECT_FALSE(error(*page, command, args).is_null()) << command << " " << args.dump();
  }
}

}  // namespace
}  // namespace tikra::testing
