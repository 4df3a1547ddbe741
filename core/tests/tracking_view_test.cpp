/*
 * Tests entriesView, the per-project entry list, over entries put in SetUp: six on p from Sunday
 * 31 May to Wednesday 3 June 2026 and one on q, with the clock at Wednesday 10:00. Each test
 * builds the view under tracker_->read from a query and an optional window. It then checks the
 * rows newest first, the sums, the empty-state kind, the filter in effect, the activity options,
 * repeated-note marks, selection, anchor and the running timer. Windowed views are compared with
 * the unwindowed list.
 */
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
  // The base SetUp runs first. make sets note and activity and stores the invoiced copy when paid
  // is set.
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
    // sun 30, mon 60, paid 60, nofit 60, t1 60 and t2 30 minutes add up to 300 minutes, the 5 h
    // project total. t2 uses the archived "old".
    make("sun", localMs(2026, 5, 31, 23, 30), 30 * kMinute, "Same", std::nullopt);
    make("mon", localMs(2026, 6, 1), kHour, "", std::nullopt);
    make("paid", localMs(2026, 6, 2, 10), kHour, "", "nb", true);
    make("nofit", localMs(2026, 6, 2, 12), kHour, "", "qa");  // q's activity: reads as none
    make("t1", localMs(2026, 6, 3, 8), kHour, "Same", "a");
    make("t2", localMs(2026, 6, 3, 9), 30 * kMinute, "Same", "old");
    // shop is on q, so its hour counts only when the query names q.
    put(entry("shop", localMs(2026, 6, 3, 8), kHour, "q"));
  }

  // Builds the list in English at clock_ from the state read under the tracker.
  EntriesView view(EntriesQuery query, EntriesWindow window = {}) {
    return tracker_->read(
        [&](const model::State& s) { return entriesView(s, query, clock_, "en", window); });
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
  // Fields are project id, period, activity filter and only-open. Week drops sun (300 − 30 = 270
  // min), and Month gives the same because Monday is 1 June. "none" keeps nofit, mon and sun
  // (150). An unknown activity falls back to all and only-open drops paid (240). nb's only entry
  // is paid, so only-open gives OnlyOpen while Today gives Period.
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
    // filtersSet is true when the period is not All, the filter in effect is not all, or only-open
    // is on. An unknown activity that fell back to all does not count.
    EXPECT_EQ(v.filtersSet,
              c.query.period != All || c.filterInEffect != std::string("all") || c.query.onlyOpen);
    // The project total ignores every filter: 5 h for p, 1 h for q.
    EXPECT_EQ(v.projectTotalMs, c.query.projectId ? kHour : 5 * kHour);
  }
}

TEST_F(EntriesViewTest, ActivityChoicesAreTheActiveOnesAndArchivedOnesInUse) {
  const auto v = view({});
  std::vector<std::string> names;
  for (const auto& activity : v.activityOptions) names.push_back(activity.id);
  // The options are a, nb and the archived old, which t2 still uses; q's qa is not offered.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "nb", "old"}));
  ASSERT_EQ(v.rows.size(), 6u);
  EXPECT_EQ(v.rows[0].activity->id, "old");
  // Row 2 is nofit.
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

// Every window of the list, including ones reaching past its end, is that slice of the whole
// list: the same rows in the same order (entries that start together keep their stored order),
// the same notes marked as repeated even where the repeated note lies just above the window,
// and the whole list's length and sums.
TEST_F(EntriesViewTest, AWindowIsItsSliceOfTheWholeListWithTheWholeListsSums) {
  // tieA and tieB share a start and a note. They keep their stored order, and tieB is marked as
  // repeating tieA.
  const Ms noon = localMs(2026, 6, 2, 12);
  for (const char* id : {"tieA", "tieB"}) {
    auto e = entry(id, noon, kMinute);
    e.note = "Tie";
    put(e);
  }
  const auto whole = view({});
  ASSERT_EQ(rowIds(whole),
            (std::vector<std::string>{"t2", "t1", "nofit", "tieA", "tieB", "paid", "mon", "sun"}));
  const std::size_t n = whole.rows.size();
  // from runs to n + 1 and to runs to n + 2, so windows start or end past the list; the expected
  // slice clamps both ends to n.
  for (std::size_t from = 0; from <= n + 1; ++from) {
    for (std::size_t to = from; to <= n + 2; ++to) {
      SCOPED_TRACE(std::to_string(from) + "…" + std::to_string(to));
      const auto v = view({}, {{from, to}, {}, std::nullopt});
      const auto first = whole.rows.begin() + static_cast<std::ptrdiff_t>(std::min(from, n));
      const auto last = whole.rows.begin() + static_cast<std::ptrdiff_t>(std::min(to, n));
      ASSERT_EQ(v.rows.size(), static_cast<std::size_t>(last - first));
      for (std::size_t i = 0; i < v.rows.size(); ++i) {
        EXPECT_EQ(v.rows[i].entry, first[static_cast<std::ptrdiff_t>(i)].entry);
        EXPECT_EQ(v.rows[i].sameAsPrevious, first[static_cast<std::ptrdiff_t>(i)].sameAsPrevious);
      }
      EXPECT_EQ(v.from, from);
      // A window reports the whole list's length and sums, and from exactly as asked, even past
      // the end.
      EXPECT_EQ(v.count, n);
      EXPECT_EQ(v.filteredMs, whole.filteredMs);
      EXPECT_EQ(v.projectTotalMs, whole.projectTotalMs);
      EXPECT_EQ(v.empty, EmptyKind::None);
    }
  }
  EXPECT_TRUE(whole.rows[4].sameAsPrevious) << "tieB repeats tieA's note";
  // Today's list is t2 then t1. The window 1..5 holds only t1, while count and sum stay 2 and 90
  // min.
  const auto today = view({{}, Period::Today, "all", false}, {{1, 5}, {}, std::nullopt});
  EXPECT_EQ(rowIds(today), std::vector<std::string>{"t1"});
  EXPECT_EQ(today.count, 2u);
  EXPECT_EQ(today.filteredMs, 90 * kMinute);
}

// The page holds only the rows on screen: the list tells which selected rows are still
// selectable and where the range selection's anchor stands, wherever they lie.
TEST_F(EntriesViewTest, SelectedRowsAndTheAnchorAreFoundOutsideTheWindow) {
  using Ids = std::vector<std::string>;
  // The window holds only t2. The invoiced paid, the unknown gone and q's shop drop from the
  // selection. sun stays although it is outside the window, and as anchor it stands at index 5 of
  // the whole list.
  const Ids asked = {"sun", "paid", "gone", "shop", "t2"};
  const auto all = view({{}, Period::All, "all", false}, {{0, 1}, asked, "sun"});
  EXPECT_EQ(rowIds(all), Ids{"t2"});
  EXPECT_EQ(all.selected, (Ids{"sun", "t2"})) << "invoiced, missing and other projects' rows drop";
  EXPECT_EQ(all.anchorIndex, 5u);
  // Today filters sun out, so it leaves the selection and there is no anchor index.
  const auto today = view({{}, Period::Today, "all", false}, {{0, 1}, asked, "sun"});
  EXPECT_EQ(today.selected, Ids{"t2"});
  EXPECT_FALSE(today.anchorIndex) << "the anchor is filtered out";
  EXPECT_EQ(view({{}, Period::All, "all", false}, {{0, 1}, {}, "t1"}).anchorIndex, 1u);
}

TEST_F(EntriesViewTest, TheRunningTimerIsReportedWithoutItsLiveTime) {
  tracker_->change([&](model::State& s) {
    // A timer on p with activity a, started 09:45, counts as on the project and inside today's
    // filter. filteredMs stays 90 min, the saved entries only, without its 15 live minutes.
    s.activeTimer = model::ActiveTimer{"p", "a", localMs(2026, 6, 3, 9, 45), "", true, {}};
  });
  const auto today = view({{}, Period::Today, "all", false});
  ASSERT_TRUE(today.timer);
  EXPECT_TRUE(today.timer->onProject);
  EXPECT_TRUE(today.timer->inFilter);
  EXPECT_EQ(today.timer->activity->id, "a");
  EXPECT_EQ(today.filteredMs, 90 * kMinute);
  // "none" excludes a timer with activity a, and under project q the timer is not on the project.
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
  // Project r has no entries, so the Project empty text wins over the Today and only-open filters.
  const auto v = view({"r", Period::Today, "all", true});
  EXPECT_TRUE(v.rows.empty());
  EXPECT_EQ(v.empty, EmptyKind::Project);
  // The selection and anchor name mon, which is on p, so both drop for r.
  const auto windowed = view({"r", Period::All, "all", false}, {{0, 50}, {"mon"}, "mon"});
  EXPECT_TRUE(windowed.rows.empty());
  EXPECT_EQ(windowed.count, 0u);
  EXPECT_EQ(windowed.projectTotalMs, 0);
  EXPECT_TRUE(windowed.selected.empty());
  EXPECT_FALSE(windowed.anchorIndex);
  // An unknown project id gives a null project.
  EXPECT_EQ(view({"gone", Period::All, "all", false}).project, nullptr);
}

}  // namespace
}  // namespace tikra::tracking
