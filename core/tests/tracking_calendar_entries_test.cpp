/*
 * Exercises the calendar's entry operations on a tracker seeded by TrackingTest: fitting one entry
 * in so that overlapping entries give way, duplicating an entry to a free slot or a neighbouring
 * day, drawing new entries, and moving an entry to another project. Each case changes the
 * tracker's state through put or tracker_->change, calls the operation with ctx() and a language
 * code, then checks the returned Outcome's value and notice together with what is stored. The
 * fixture reads entries back as stretches sorted by start, so an expectation can compare a whole
 * layout at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/masterdata/queries.h"
#include "core/model/state_json.h"
#include "core/tests/tracking_test_support.h"
#include "core/tracking/calendar_entries.h"
#include "core/tracking/entry_fit.h"

namespace tikra::tracking {
namespace {

using model::Json;
using model::Ms;
using testing::kHour;
using testing::kMinute;
using testing::localMs;

// Every fit and duplicate case sits on this one day, so each stretch below reads as a plain clock
// time.
Ms june2(int hour, int minute = 0) {
  return localMs(2026, testing::kJune, 2, hour, minute);
}

// The defaulted == lets EXPECT_EQ compare whole vectors of stretches, as the fit cases do.
struct Stretch {
  Ms start;
  Ms end;
  bool operator==(const Stretch&) const = default;
};

class CalendarEntriesTest : public testing::TrackingTest {
 protected:
  // The stored entries other than `except`, as stretches in order of start.
  std::vector<Stretch> stretches(const std::string& except) const {
    std::vector<Stretch> found;
    for (const auto& e : tracker_->state().entries) {
      if (e.id != except) found.push_back({e.startTime, e.startTime + e.durationMs});
    }
    // Sorting by start keeps the expectation independent of the order the state holds entries in;
    // a split "around it" case reads 09:00–10:00 and then 11:00–12:00.
    std::sort(found.begin(), found.end(),
              [](const Stretch& a, const Stretch& b) { return a.start < b.start; });
    return found;
  }

  // An hour drawn for project p; the page sends times as JSON numbers.
  model::Entry drawAnHour(Ms start) {
    // The doubles mirror how the page sends times; only the Outcome's entry is kept and its notice
    // is dropped.
    return drawEntry(ctx(), "p", static_cast<double>(start), static_cast<double>(kHour), "en")
        .value;
  }

  void setDefaultActivity(const char* activityId) {
    // Writes into the first project, which the tests rely on being p; nothing checks the id, so
    // archived or foreign activities can be planted.
    tracker_->change(
        [&](model::State& state) { state.projects[0].defaultActivityId = activityId; });
  }
};

TEST_F(CalendarEntriesTest, FittingInMakesTheOthersGiveWay) {
  // By the checks in the loop, FitCounts holds a first count for trimmed entries, then split,
  // removed and locked, in that order.
  struct Case {
    const char* name;
    Stretch other;
    bool invoiced;
    std::vector<Stretch> after;
    FitCounts counts;
  };
  // The fitted entry always runs 10:00–11:00; the other is covered and removed, split into two,
  // trimmed at either end, kept whole because it is invoiced, or left alone because it only
  // touches at 11:00.
  const std::vector<Case> cases = {
      {"covered", {june2(10, 15), june2(10, 45)}, false, {}, {0, 0, 1, 0}},
      {"the same time", {june2(10), june2(11)}, false, {}, {0, 0, 1, 0}},
      {"around it",
       {june2(9), june2(12)},
       false,
       {{june2(9), june2(10)}, {june2(11), june2(12)}},
       {0, 1, 0, 0}},
      {"starts before",
       {june2(9, 30), june2(10, 30)},
       false,
       {{june2(9, 30), june2(10)}},
       {1, 0, 0, 0}},
      {"ends after",
       {june2(10, 30), june2(11, 30)},
       false,
       {{june2(11), june2(11, 30)}},
       {1, 0, 0, 0}},
      {"invoiced", {june2(9), june2(12)}, true, {{june2(9), june2(12)}}, {0, 0, 0, 1}},
      {"only touching", {june2(11), june2(12)}, false, {{june2(11), june2(12)}}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing first stops parts created by an earlier case from meeting the next one.
    tracker_->change([](model::State& state) { state.entries.clear(); });
    auto fitted = entry("t", june2(10), kHour);
    // A note on the fitted entry lets the JSON comparison below catch any change to it.
    fitted.note = "fitted";
    put(fitted);
    // The other entry is on q with its own activity, note and billable flag, so the created parts
    // can be shown to inherit them.
    auto other = entry("o", c.other.start, c.other.end - c.other.start, "q");
    other.activityId = "qa";
    other.note = "Design";
    other.billable = false;
    put(c.invoiced ? invoiced(other) : other);

    // planFit only reads the state; comparing its counts with what fitEntry then reports keeps the
    // plan and the actual change in step.
    EXPECT_EQ(tracker_->read([](const model::State& s) { return planFit(s, "t", std::nullopt); }),
              c.counts);
    const auto done = fitEntry(ctx(), "t", std::nullopt, "en");
    EXPECT_EQ(stretches("t"), c.after);
    EXPECT_EQ(model::toJson(*stored("t")), model::toJson(fitted)) << "the fitted entry stays";
    // In the split case the original keeps one side and one new entry takes the other, so one
    // created part matches a split count of 1.
    EXPECT_EQ(static_cast<int>(done.value.created.size()), c.counts.split);
    EXPECT_EQ(static_cast<int>(done.value.removed.size()), c.counts.removed);
    EXPECT_EQ(static_cast<int>(done.value.locked.size()), c.counts.locked);
    for (const auto& part : done.value.created) {
      EXPECT_EQ(part.projectId, "q");
      EXPECT_EQ(part.activityId, "qa");
      EXPECT_EQ(part.note, "Design");
      EXPECT_FALSE(part.billable);
      EXPECT_FALSE(part.invoiced);
      EXPECT_EQ(part.createdAt, clock_);
      EXPECT_NE(part.id, "o");
    }
    // Only entries that fitEntry changed are listed here, each stamped with the fixture clock.
    for (const auto& changed : done.value.updated) EXPECT_EQ(changed.updatedAt, clock_);
  }
}

// Around t at 10:00–11:00: a (09:30–10:30) and b (10:30–11:30) need trimming, c is invoiced inside
// it, and d (10:20–10:30) lies inside and must go.
TEST_F(CalendarEntriesTest, FittingReportsWhatItDidAndTakesOnlyTheListedEntries) {
  put(entry("t", june2(10), kHour));
  put(entry("a", june2(9, 30), kHour));
  put(entry("b", june2(10, 30), kHour));
  put(invoiced(entry("c", june2(10, 15), 10 * kMinute)));
  put(entry("d", june2(10, 20), 10 * kMinute));

  // Restricted to a and c: a is trimmed and c counted as locked, which gives the details text and
  // a single update event.
  const auto listed = fitEntry(ctx(), "t", std::vector<std::string>{"a", "c"}, "en");
  EXPECT_EQ(listed.notice.key, "weekCalendar.fit.done");
  EXPECT_EQ(listed.notice.params["details"], "1 shortened, 1 invoiced and unchanged");
  EXPECT_EQ(listed.notice.type, "info");
  EXPECT_EQ(stored("b")->startTime, june2(10, 30)) << "not listed, so left alone";
  EXPECT_EQ(heard("entry:updated").size(), 1u);

  // Unrestricted: a no longer overlaps, so b is trimmed, d removed and c still locked; the details
  // come out in German.
  const auto all = fitEntry(ctx(), "t", std::nullopt, "de");
  EXPECT_EQ(all.notice.params["details"], "1 gekürzt, 1 entfernt, 1 abgerechnet und unverändert");
  EXPECT_FALSE(stored("d"));
  EXPECT_EQ(heard("entry:deleted").at(0)["entryId"], "d");

  // With only the invoiced c left overlapping, the notice is still an info report rather than
  // "nothing".
  const auto nothing = fitEntry(ctx(), "t", std::nullopt, "en");
  EXPECT_EQ(nothing.notice.type, "info") << "the invoiced entry is still there";
  tracker_->change([](model::State& state) {
    std::erase_if(state.entries, [](const auto& e) { return e.invoiced; });
  });
  // Once the invoiced entry is gone nothing overlaps, and the notice key switches.
  EXPECT_EQ(fitEntry(ctx(), "t", std::nullopt, "en").notice.key, "weekCalendar.fit.nothing");
  expectRefused([&] { fitEntry(ctx(), "gone", std::nullopt, "en"); }, "errors.entryNotFound");
}

TEST_F(CalendarEntriesTest, DuplicatesGoToTheNextFreeTime) {
  put(testing::oneOff("lunch", june2(12), kHour));
  // The source runs 11:00–12:00, ending exactly where the lunch area starts.
  auto source = entry("s", june2(11), kHour);
  source.activityId = "nb";
  source.note = "Review";
  source.billable = false;
  put(source);

  struct Case {
    CopyPlace place;
    Ms start;
  };
  // The end of 11:00–12:00 is where lunch begins, so the copy follows lunch; a day away it keeps
  // its clock time.
  const std::vector<Case> cases = {{CopyPlace::NextFree, june2(13)},
                                   {CopyPlace::PreviousDay, localMs(2026, testing::kJune, 1, 11)},
                                   {CopyPlace::NextDay, localMs(2026, testing::kJune, 3, 11)}};
  // Every case copies the same source s, so one case's copy cannot become another case's source.
  for (const auto& c : cases) {
    const auto copy = duplicateEntry(ctx(), "s", c.place, "en").value;
    EXPECT_EQ(copy.startTime, c.start);
    EXPECT_EQ(copy.durationMs, kHour);
    EXPECT_EQ(copy.projectId, "p");
    EXPECT_EQ(copy.activityId, "nb");
    EXPECT_EQ(copy.note, "Review");
    EXPECT_FALSE(copy.billable);
    EXPECT_NE(copy.id, "s");
  }
  expectRefused([&] { duplicateEntry(ctx(), "gone", CopyPlace::NextFree, "en"); },
                "errors.entryNotFound");
}

TEST_F(CalendarEntriesTest, NewEntriesPassOverActivitiesThatCannotBeUsed) {
  // The project's default activity is archived, and the source's activity was archived since:
  // the first active activity of the project takes their place instead of a refusal.
  setDefaultActivity("old");
  // The source is invoiced and on an archived activity, so the copy must both drop the lock and
  // pick another activity.
  auto source = invoiced(entry("s", june2(9), kHour));
  source.activityId = "old";
  put(source);
  EXPECT_EQ(drawAnHour(june2(14)).activityId, "a");
  const auto copy = duplicateEntry(ctx(), "s", CopyPlace::NextFree, "en").value;
  EXPECT_EQ(copy.activityId, "a");
  EXPECT_FALSE(copy.invoiced) << "a copy of an invoiced entry is open";

  // A usable default activity is taken as is, and its billable flag sets the drawn entry's.
  setDefaultActivity("nb");
  const auto drawn = drawAnHour(june2(16));
  EXPECT_EQ(drawn.activityId, "nb");
  EXPECT_FALSE(drawn.billable) << "the activity's billable flag";
  EXPECT_EQ(drawn.note, "");

  // Another project's activity is no default of this one; q has only its own.
  setDefaultActivity("qa");
  EXPECT_EQ(drawAnHour(june2(18)).activityId, "a");
  tracker_->change([](model::State& state) {
    for (auto& activity : state.activities) activity.archived = true;
  });
  // With every activity archived, drawing still succeeds, but the entry gets no activity at all.
  EXPECT_FALSE(drawAnHour(june2(20)).activityId);
}

TEST_F(CalendarEntriesTest, ChangingTheProjectKeepsAnActivityTheNewProjectOffers) {
  // In a mixed scope "shared" has no project and can serve any project, while "own" belongs to p
  // only.
  load({{"activityScope", "mixed"},
        {"projects",
         {{{"id", "p"}, {"name", "Website"}},
          {{"id", "q"}, {"name", "Shop"}, {"defaultActivityId", "qa"}}}},
        {"activities",
         {{{"id", "shared"}, {"projectId", nullptr}, {"name", "Meeting"}},
          {{"id", "own"}, {"projectId", "p"}, {"name", "Code"}},
          {{"id", "qa"}, {"projectId", "q"}, {"name", "Shop work"}}}}});
  auto meeting = entry("m", june2(9), kHour);
  meeting.activityId = "shared";
  auto coding = entry("c", june2(11), kHour);
  coding.activityId = "own";
  put(meeting);
  put(coding);
  // The shared activity is offered by q too, so it stays; "own" is not, so c falls back to q's
  // default qa.
  EXPECT_EQ(changeEntryProject(ctx(), "m", "q", "en").value.activityId, "shared");
  EXPECT_EQ(changeEntryProject(ctx(), "c", "q", "en").value.activityId, "qa");
  EXPECT_EQ(stored("c")->projectId, "q");
  put(invoiced(entry("i", june2(14), kHour)));
  // An invoiced entry keeps its project; an unknown target project is refused before anything
  // changes.
  expectRefused([&] { changeEntryProject(ctx(), "i", "q", "en"); }, "errors.entryInvoicedLocked");
  expectRefused([&] { changeEntryProject(ctx(), "m", "nowhere", "en"); }, "errors.projectNotFound");
}

}  // namespace
}  // namespace tikra::tracking
