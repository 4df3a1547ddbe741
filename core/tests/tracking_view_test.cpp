#include <gtest/gtest.h>

#include "core/tests/tracking_test_support.h"
#include "core/tracking/entries_view.h"

namespace tikra::tracking {
namespace {

using model::Ms;
using testing::kHour;
using testing::kMinute;
using testing::localMs;

// The entries list of project p on Wednesday 3 June 2026, 10:00.
class EntriesViewTest : public testing::TrackingTest {
 protected:
  void SetUp() override {
    TrackingTest::SetUp();
    clock_ = localMs(2026, 6, 3, 10);
    const auto make = [&](const char* id, Ms start, Ms duration, const char* note,
                          std::optional<std::string> activity, bool paid = false) {
      auto e = entry(id, start, duration);
      e.note = note;
      e.activityId = std::move(activity);
      put(paid ? invoiced(e) : e);
    };
    make("sun", localMs(2026, 5, 31, 23, 30), 30 * kMinute, "Same", std::nullopt);
    make("mon", localMs(2026, 6, 1), kHour, "", std::nullopt);
    make("paid", localMs(2026, 6, 2, 10), kHour, "", "nb", true);
    make("nofit", localMs(2026, 6, 2, 12), kHour, "", "qa");  // q's activity: reads as none
    make("t1", localMs(2026, 6, 3, 8), kHour, "Same", "a");
    make("t2", localMs(2026, 6, 3, 9), 30 * kMinute, "Same", "old");
    put(entry("shop", localMs(2026, 6, 3, 8), kHour, "q"));
  }

  EntriesView view(EntriesQuery query) {
    return tracker_->read(
        [&](const model::State& s) { return entriesView(s, query, clock_, "en"); });
  }

  static std::vector<std::string> rowIds(const EntriesView& v) {
    std::vector<std::string> ids;
    for (const auto& row : v.rows) ids.push_back(row.entry->id);
    return ids;
  }
};

TEST_F(EntriesViewTest, FiltersSumsAndEmptyTexts) {
  using enum Period;
  using Ids = std::vector<std::string>;
  struct Case {
    EntriesQuery query;
    Ids rows;
    Ms filteredMs;
    EmptyKind empty;
    const char* filterInEffect;
  };
  const Case cases[] = {
      {{{}, All, "all", false},
       {"t2", "t1", "nofit", "paid", "mon", "sun"},
       5 * kHour,
       EmptyKind::None,
       "all"},
      {{{}, Today, "all", false}, {"t2", "t1"}, 90 * kMinute, EmptyKind::None, "all"},
      // Monday 00:00 opens the week; Sunday evening belongs to the one before, and to May.
      {{{}, Week, "all", false},
       {"t2", "t1", "nofit", "paid", "mon"},
       270 * kMinute,
       EmptyKind::None,
       "all"},
      {{{}, Month, "all", false},
       {"t2", "t1", "nofit", "paid", "mon"},
       270 * kMinute,
       EmptyKind::None,
       "all"},
      {{{}, All, "none", false}, {"nofit", "mon", "sun"}, 150 * kMinute, EmptyKind::None, "none"},
      {{{}, All, "old", false}, {"t2"}, 30 * kMinute, EmptyKind::None, "old"},
      {{{}, All, "vanished", true},
       {"t2", "t1", "nofit", "mon", "sun"},
       4 * kHour,
       EmptyKind::None,
       "all"},
      {{{}, All, "nb", true}, {}, 0, EmptyKind::OnlyOpen, "nb"},
      {{{}, Today, "nb", false}, {}, 0, EmptyKind::Period, "nb"},
      {{"q", All, "all", false}, {"shop"}, kHour, EmptyKind::None, "all"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query.activityFilter + " " + std::to_string(static_cast<int>(c.query.period)));
    const auto v = view(c.query);
    EXPECT_EQ(rowIds(v), c.rows);
    EXPECT_EQ(v.filteredMs, c.filteredMs);
    EXPECT_EQ(v.empty, c.empty);
    EXPECT_EQ(v.activityFilter, c.filterInEffect);
    EXPECT_EQ(v.filtersSet,
              c.query.period != All || c.filterInEffect != std::string("all") || c.query.onlyOpen);
    EXPECT_EQ(v.projectTotalMs, c.query.projectId ? kHour : 5 * kHour);
  }
}

TEST_F(EntriesViewTest, ActivityChoicesAreTheActiveOnesAndArchivedOnesInUse) {
  const auto v = view({});
  std::vector<std::string> names;
  for (const auto& activity : v.activityOptions) names.push_back(activity.id);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "nb", "old"}));
  ASSERT_EQ(v.rows.size(), 6u);
  EXPECT_EQ(v.rows[0].activity->id, "old");
  EXPECT_EQ(v.rows[2].activity, nullptr) << "an activity that no longer fits shows as none";
}

TEST_F(EntriesViewTest, RepeatedNotesCollapseWhenTheSettingIsOn) {
  const auto marks = [](const EntriesView& v) {
    std::vector<bool> same;
    for (const auto& row : v.rows) same.push_back(row.sameAsPrevious);
    return same;
  };
  // t2 "Same", t1 "Same", nofit "", paid "", mon "", sun "Same".
  EXPECT_EQ(marks(view({})), (std::vector<bool>{false, true, false, false, false, false}));
  tracker_->change([](model::State& s) { s.settings.collapseRepeatedNotes = false; });
  EXPECT_EQ(marks(view({})), std::vector<bool>(6, false));
}

TEST_F(EntriesViewTest, TheRunningTimerIsReportedWithoutItsLiveTime) {
  tracker_->change([&](model::State& s) {
    s.activeTimer = model::ActiveTimer{"p", "a", localMs(2026, 6, 3, 9, 45), "", true, {}};
  });
  const auto today = view({{}, Period::Today, "all", false});
  ASSERT_TRUE(today.timer);
  EXPECT_TRUE(today.timer->onProject);
  EXPECT_TRUE(today.timer->inFilter);
  EXPECT_EQ(today.timer->activity->id, "a");
  EXPECT_EQ(today.filteredMs, 90 * kMinute);
  EXPECT_FALSE(view({{}, Period::All, "none", false}).timer->inFilter);
  EXPECT_FALSE(view({"q", Period::All, "all", false}).timer->onProject);
}

TEST_F(EntriesViewTest, AProjectWithoutEntriesHasItsOwnEmptyText) {
  tracker_->change([](model::State& s) {
    model::Project project;
    project.id = "r";
    project.name = "Empty";
    s.projects.push_back(project);
  });
  const auto v = view({"r", Period::Today, "all", true});
  EXPECT_TRUE(v.rows.empty());
  EXPECT_EQ(v.empty, EmptyKind::Project);
  EXPECT_EQ(view({"gone", Period::All, "all", false}).project, nullptr);
}

}  // namespace
}  // namespace tikra::tracking
