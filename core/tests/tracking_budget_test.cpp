// Budget status: one table of budgets and the time tracked on them, read in the local month of
// a fixed "now" (15 June 2026, noon).
#include <gtest/gtest.h>

#include "core/model/normalize.h"
#include "core/tests/blocked_test_support.h"
#include "core/tracking/budget_status.h"

namespace tikra::tracking {
namespace {

using model::Json;
using model::Ms;
using testing::kHour;
using testing::kMinute;
using testing::localMs;

// One tracked interval on project "p": its local start and its length in milliseconds.
struct Spent {
  Ms start;
  Ms durationMs;
};

// One budget row with every expected result. A null budget means the project has none.
struct BudgetCase {
  const char* name;
  Json budget;
  double hourlyRate;
  std::vector<Spent> spent;
  double consumed;
  double ratio;
  double pct;
  double fillPct;
  const char* status;
  bool needsRate;
};

// Builds a raw two-project workspace and passes it through normalizeState so the status code reads
// normalized data.
model::State workspaceOf(const BudgetCase& c) {
  Json entries = Json::array();
  for (const auto& [start, duration] : c.spent) {
    // Ids come from the current array size: "e0", "e1", and so on.
    entries.push_back({{"id", "e" + std::to_string(entries.size())},
                       {"projectId", "p"},
                       {"startTime", start},
                       {"durationMs", duration}});
  }
  // A second project's time never counts.
  entries.push_back({{"id", "other"},
                     {"projectId", "q"},
                     {"startTime", localMs(2026, 6, 2, 9)},
                     {"durationMs", 50 * kHour}});
  // The project takes its budget and rate from the row, while "q" gets neither.
  return model::normalizeState({{"projects",
                                 {{{"id", "p"},
                                   {"name", "Budgeted"},
                                   {"hourlyRate", c.hourlyRate},
                                   {"budget", c.budget}},
                                  {{"id", "q"}, {"name", "Other"}}}},
                                {"entries", entries}},
                               0)
      .state;
}

// Status is "warn" from a ratio of 0.75 up to exactly 1, and "over" above 1. pct is rounded but
// not capped (200), while fillPct stops at 100. A total budget also counts earlier months. A money
// budget multiplies hours by the rate (5 × 80 = 400); with no rate nothing is consumed and
// needsRate is set. A negative duration adds nothing.
TEST(BudgetStatus, ConsumedRatioAndLevelFollowTheBudget) {
  const Ms june = localMs(2026, 6, 3, 9);
  const Ms lastMonth = localMs(2026, 5, 20, 9);
  const Json hours10 = {{"amount", 10}, {"unit", "hours"}, {"period", "total"}};
  const Json monthly10 = {{"amount", 10}, {"unit", "hours"}, {"period", "monthly"}};
  const Json money1000 = {{"amount", 1000}, {"unit", "money"}, {"period", "total"}};
  // In "just below three quarters", 7 h 29 min is 449/60 ≈ 7.4833 h. pct rounds to 75, but the
  // status is "ok", so the level follows the ratio, not pct. In "10.01 of 10", 36000 ms is 36 s,
  // or 0.01 h.
  const std::vector<BudgetCase> cases = {
      {"7.5 of 10 hours",
       hours10,
       0,
       {{june, 7 * kHour + 30 * kMinute}},
       7.5,
       0.75,
       75,
       75,
       "warn",
       false},
      {"just below three quarters",
       hours10,
       0,
       {{june, 7 * kHour + 29 * kMinute}},
       449.0 / 60,
       0.748333,
       75,
       74.8333,
       "ok",
       false},
      {"exactly 10 of 10",
       hours10,
       0,
       {{june, 6 * kHour}, {lastMonth, 4 * kHour}},
       10,
       1,
       100,
       100,
       "warn",
       false},
      {"10.01 of 10",
       hours10,
       0,
       {{june, 10 * kHour + 36000}},
       10.01,
       1.001,
       100,
       100,
       "over",
       false},
      {"twice the budget", hours10, 0, {{june, 20 * kHour}}, 20, 2, 200, 100, "over", false},
      {"monthly counts only this month",
       monthly10,
       0,
       {{june, 6 * kHour}, {lastMonth, 20 * kHour}, {localMs(2026, 7, 1, 0), 3 * kHour}},
       6,
       0.6,
       60,
       60,
       "ok",
       false},
      {"monthly from the month's first midnight",
       monthly10,
       0,
       {{localMs(2026, 6, 1, 0), kHour}, {localMs(2026, 5, 31, 23, 59), kHour}},
       1,
       0.1,
       10,
       10,
       "ok",
       false},
      {"money is hours times the rate",
       money1000,
       80,
       {{june, 5 * kHour}},
       400,
       0.4,
       40,
       40,
       "ok",
       false},
      {"money without a rate", money1000, 0, {{june, 5 * kHour}}, 0, 0, 0, 0, "ok", true},
      {"a negative duration takes nothing away",
       hours10,
       0,
       {{june, 4 * kHour}, {june, -3 * kHour}},
       4,
       0.4,
       40,
       40,
       "ok",
       false},
  };
  // A monthly period runs from 1 June 00:00 local time up to, but not including, 1 July 00:00.
  const Ms now = localMs(2026, 6, 15, 12);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto state = workspaceOf(c);
    const auto status = getProjectBudgetStatus(state, "p", now);
    ASSERT_TRUE(status.has_value());
    EXPECT_NEAR(status->consumed, c.consumed, 1e-9);
    // remaining is not clamped: twice the budget leaves -10.
    EXPECT_NEAR(status->remaining, status->amount - c.consumed, 1e-9);
    EXPECT_NEAR(status->ratio, c.ratio, 1e-6);
    // pct is compared exactly because it is expected to be a whole rounded number.
    EXPECT_EQ(status->pct, c.pct);
    EXPECT_NEAR(status->fillPct, c.fillPct, 1e-4);
    EXPECT_EQ(toString(status->status), c.status);
    EXPECT_EQ(status->needsRate, c.needsRate);
  }
}

// Results line up with the requested ids. A project without a budget ("q") and an unknown id
// ("gone") give empty slots. "r" counts only its June 9 h, because its May hour falls outside the
// monthly period: 9/10 gives "warn".
TEST(BudgetStatus, SeveralAtOnceComeInTheOrderAskedAndMatchOneAtATime) {
  const Json budget = {{"amount", 10}, {"unit", "hours"}, {"period", "monthly"}};
  const Json entries = {{{"id", "a"},
                         {"projectId", "p"},
                         {"startTime", localMs(2026, 6, 2, 9)},
                         {"durationMs", 2 * kHour}},
                        {{"id", "b"},
                         {"projectId", "r"},
                         {"startTime", localMs(2026, 6, 3, 9)},
                         {"durationMs", 9 * kHour}},
                        {{"id", "c"},
                         {"projectId", "r"},
                         {"startTime", localMs(2026, 5, 3, 9)},
                         {"durationMs", kHour}}};
  const auto state = model::normalizeState({{"projects",
                                             {{{"id", "p"}, {"name", "P"}, {"budget", budget}},
                                              {{"id", "q"}, {"name", "Q"}},
                                              {{"id", "r"}, {"name", "R"}, {"budget", budget}}}},
                                            {"entries", entries}},
                                           0)
                         .state;
  const Ms now = localMs(2026, 6, 15, 12);
  const auto statuses = getProjectBudgetStatuses(state, {"r", "q", "gone", "p"}, now);
  ASSERT_EQ(statuses.size(), 4u);
  EXPECT_FALSE(statuses[1].has_value());
  EXPECT_FALSE(statuses[2].has_value());
  ASSERT_TRUE(statuses[0] && statuses[3]);
  EXPECT_EQ(statuses[0]->consumed, 9);
  EXPECT_EQ(toString(statuses[0]->status), "warn");
  EXPECT_EQ(statuses[3]->consumed, 2);
  // projects[2] is "r" in the order given, and scoring it directly must match the batch result.
  EXPECT_EQ(budgetStatus(state.projects[2], state.entries, now)->consumed, 9);
}

TEST(BudgetStatus, NoneForAnUnknownProjectOrOneWithoutBudget) {
  // A null budget leaves "p" without a budget, and "q" never has one.
  const BudgetCase none{"no budget", nullptr, 0, {}, 0, 0, 0, 0, "ok", false};
  const auto state = workspaceOf(none);
  const Ms now = localMs(2026, 6, 15, 12);
  EXPECT_FALSE(getProjectBudgetStatus(state, "p", now).has_value());
  EXPECT_FALSE(getProjectBudgetStatus(state, "q", now).has_value());
  EXPECT_FALSE(getProjectBudgetStatus(state, "missing", now).has_value());
}

}  // namespace
}  // namespace tikra::tracking
