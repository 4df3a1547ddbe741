/*
 * Exercises the blocked-area operations (add, update, lock, delete, per-occurrence change and
 * delete, series move) on a Tracker whose store lives in a temporary folder. Each test starts from
 * one project "p"; the fixture adds entries and areas straight through the tracker, without the
 * checks the operations apply. expectRefused serializes the whole state before the call and
 * compares it afterwards, so every refusal is checked both for its error key and for leaving
 * nothing changed. All instants come from localMs, so the expectations hold in whichever zone the
 * suite runs under.
 */
#include "core/tracking/blocked_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/model/state_json.h"
#include "core/store/tracker.h"
#include "core/tests/blocked_test_support.h"
#include "core/tests/helpers/store_fixture.h"
#include "core/tracking/local_time.h"
#include "core/util/user_error.h"

namespace tikra::tracking {
namespace {

using model::Json;
using testing::kHour;
using testing::kJune;
using testing::kMinute;
using testing::localMs;

class BlockedOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tracker starts from whatever initializeStorage reads out of the fresh temporary folder.
    tracker_ = std::make_unique<store::Tracker>(store_, store_.initializeStorage().state);
    // Entries made by addEntry refer to this project id.
    tracker_->change([](model::State& state) {
      model::Project project;
      project.id = "p";
      project.name = "Project";
      state.projects.push_back(project);
    });
  }

  void addEntry(Ms start, Ms durationMs) {
    tracker_->change([&](model::State& state) {
      model::Entry entry;
      // Ids follow the entry count ("e0", "e1", …), so they stay distinct only while entries are
      // just appended.
      entry.id = "e" + std::to_string(state.entries.size());
      entry.projectId = "p";
      entry.startTime = start;
      entry.durationMs = durationMs;
      state.entries.push_back(entry);
    });
  }

  // Pushes the area as given, without the placement checks of addBlockedArea, so a test can set up
  // states those checks would refuse, such as an entry lying under an area.
  void put(model::BlockedArea area) {
    tracker_->change([&](model::State& state) { state.blockedAreas.push_back(std::move(area)); });
  }

  // Reads the copy last taken by areas(), so call areas() after each change first; at() throws on
  // a bad index.
  const model::BlockedArea& area(std::size_t index) const { return areas_.at(index); }
  std::vector<model::BlockedArea> areas() {
    areas_ = tracker_->state().blockedAreas;
    return areas_;
  }

  // Runs `operation`, expects the refusal `key`, and that nothing changed.
  Json expectRefused(const std::string& key, const std::function<void()>& operation) {
    const std::string before = model::serializeState(tracker_->state());
    try {
      operation();
      // ADD_FAILURE does not stop the test, so control falls through to return a null Json.
      ADD_FAILURE() << "not refused, expected " << key;
    } catch (const UserError& error) {
      EXPECT_EQ(error.key(), key);
      EXPECT_EQ(model::serializeState(tracker_->state()), before) << key;
      return error.params();
    }
    return nullptr;
  }

  // Members are built in declaration order: site_ needs folder_'s path and store_ needs site_, so
  // these three must stay in this order.
  testing::TempFolder folder_;
  store::StorageSite site_{folder_.path()};
  store::StateStore store_{site_};
  std::unique_ptr<store::Tracker> tracker_;
  std::vector<model::BlockedArea> areas_;
  // Monday 2026-06-01 08:00 local; used as the id time of new areas and as the end of a running
  // timer.
  const Ms now_ = localMs(2026, kJune, 1, 8);
};

// A null repeat makes a one-off area.
Json record(Json start, Json durationMs, Json repeat = nullptr, std::string label = "Lunch") {
  return {{"startTime", start},
          {"durationMs", durationMs},
          {"label", label},
          {"locked", false},
          {"repeat", repeat}};
}

Json weekly(std::vector<int> weekdays, Json until = nullptr) {
  return {{"freq", "weekly"}, {"weekdays", weekdays}, {"until", until}};
}

// A daily repeat keeps no weekdays, so the {3} given here is dropped while until is kept, and the
// label is trimmed.
TEST_F(BlockedOperationsTest, AddCreatesANormalisedAreaWithAFreshId) {
  const auto added = addBlockedArea(
      *tracker_,
      record(localMs(2026, kJune, 1, 12), kHour,
             {{"freq", "daily"}, {"weekdays", {3}}, {"until", "2026-06-30"}}, "  Lunch  "),
      now_);
  // rfind with position 0 only matches at the start, so this checks the id begins with
  // "blocked-<now_>-".
  EXPECT_EQ(added.id.rfind("blocked-" + std::to_string(now_) + "-", 0), 0U);
  EXPECT_EQ(added.label, "Lunch");
  ASSERT_TRUE(added.repeat);
  EXPECT_TRUE(added.repeat->weekdays.empty());
  EXPECT_EQ(added.repeat->until, "2026-06-30");
  ASSERT_EQ(areas().size(), 1U);
  EXPECT_EQ(model::toJson(area(0)), model::toJson(added));
}

// Entries lie on June 2 9:00–10:00, June 3 9:30–10:30 and June 4 9:30 with zero length; a daily
// lunch runs 12:00–13:00 from June 2, and a locked one-off sits on June 10 15:00–16:00.
TEST_F(BlockedOperationsTest, RefusalsChangeNothing) {
  const Ms noon = localMs(2026, kJune, 2, 12);
  addEntry(localMs(2026, kJune, 2, 9), kHour);
  addEntry(localMs(2026, kJune, 3, 9, 30), kHour);
  addEntry(localMs(2026, kJune, 4, 9, 30), 0);
  put(testing::series("lunch", noon, kHour, model::RepeatFreq::Daily));
  auto locked = testing::oneOff("fixed", localMs(2026, kJune, 10, 15), kHour);
  locked.locked = true;
  put(locked);

  // Durations of 59 seconds and of one millisecond over a day are both refused as invalid, as is a
  // NaN start.
  expectRefused("errors.blockedAreaInvalid",
                [&] { addBlockedArea(*tracker_, record(noon + 3 * kHour, 59000), now_); });
  expectRefused("errors.blockedAreaInvalid",
                [&] { addBlockedArea(*tracker_, record(noon + 3 * kHour, 24 * kHour + 1), now_); });
  expectRefused("errors.blockedAreaInvalid",
                [&] { addBlockedArea(*tracker_, record(std::nan(""), kHour), now_); });
  // An until of June 1 falls before the June 2 15:00 start.
  expectRefused("errors.blockedAreaUntilBeforeStart", [&] {
    addBlockedArea(*tracker_, record(noon + 3 * kHour, kHour, weekly({1}, "2026-06-01")), now_);
  });
  // The daily 9:45–10:45 overlaps the June 2 and June 3 entries; the zero-length June 4 entry is
  // not counted, hence count 2.
  const auto params = expectRefused("errors.blockedAreaOverlapsEntries", [&] {
    addBlockedArea(
        *tracker_,
        record(localMs(2026, kJune, 2, 9, 45), kHour, {{"freq", "daily"}, {"until", "2026-06-04"}}),
        now_);
  });
  EXPECT_EQ(params, (Json{{"count", 2}}));
  // June 20 12:59–13:29 overlaps that day's lunch occurrence by one minute.
  expectRefused("errors.blockedAreaOverlapsBlockedArea", [&] {
    addBlockedArea(*tracker_, record(localMs(2026, kJune, 20, 12, 59), 30 * kMinute), now_);
  });
  expectRefused("errors.blockedAreaNotFound", [&] {
    updateBlockedArea(*tracker_, "gone", {{"label", "x"}}, now_);
  });
  expectRefused("errors.blockedAreaNotFound", [&] { deleteBlockedArea(*tracker_, "gone"); });
  expectRefused("errors.blockedAreaLocked", [&] {
    updateBlockedArea(*tracker_, "fixed", {{"label", "Renamed"}}, now_);
  });
  // Unlocking inside the same update is still refused; only setBlockedAreaLocked lifts the lock.
  expectRefused("errors.blockedAreaLocked", [&] {
    updateBlockedArea(*tracker_, "fixed", {{"locked", false}, {"durationMs", 2 * kHour}}, now_);
  });
  expectRefused("errors.blockedAreaLocked", [&] { deleteBlockedArea(*tracker_, "fixed"); });
  expectRefused("errors.blockedAreaLocked",
                [&] { deleteBlockedOccurrence(*tracker_, "fixed", "2026-06-10"); });
  expectRefused("errors.blockedAreaLocked", [&] {
    changeBlockedOccurrence(*tracker_, "fixed", "2026-06-10",
                            {{"startTime", localMs(2026, kJune, 10, 17)}, {"durationMs", kHour}},
                            now_);
  });
  // June has no 31st, so the date itself is invalid.
  expectRefused("errors.blockedAreaInvalid",
                [&] { deleteBlockedOccurrence(*tracker_, "lunch", "2026-06-31"); });
  // Moving the start to June 8 leaves the requested until of June 5 before it.
  expectRefused("errors.blockedAreaUntilBeforeStart", [&] {
    updateBlockedArea(*tracker_, "lunch",
                      {{"startTime", localMs(2026, kJune, 8, 12)},
                       {"repeat", {{"freq", "daily"}, {"until", "2026-06-05"}}}},
                      now_);
  });
}

// The check walks the times the tracker keeps of its entries; they must follow every change of
// entries at once, stored or not, in a batch or not.
TEST_F(BlockedOperationsTest, EntriesCountAsSoonAsTheyAreAdded) {
  addEntry(localMs(2026, kJune, 2, 9), kHour);
  addEntry(localMs(2026, kJune, 3, 9, 30), kHour);
  addEntry(localMs(2026, kJune, 4, 9, 30), 0);
  const auto overEntries = [&] {
    return expectRefused("errors.blockedAreaOverlapsEntries", [&] {
      addBlockedArea(*tracker_,
                     record(localMs(2026, kJune, 2, 9, 45), kHour,
                            {{"freq", "daily"}, {"until", "2026-06-05"}}),
                     now_);
    });
  };
  // Same two overlaps as in RefusalsChangeNothing.
  EXPECT_EQ(overEntries(), (Json{{"count", 2}}));

  // The batch stays open to the end of the test, so the entry added next is checked before
  // anything is stored.
  store::Tracker::Batch batch(*tracker_);  // nothing is stored while it is open
  // June 5 10:00–11:00 overlaps that day's 9:45–10:45 occurrence, raising the count to 3.
  addEntry(localMs(2026, kJune, 5, 10), kHour);
  EXPECT_EQ(overEntries(), (Json{{"count", 3}}));
}

TEST_F(BlockedOperationsTest, TheRunningTimerCountsAsAnEntryUpToNow) {
  tracker_->change([&](model::State& state) {
    state.activeTimer =
        model::ActiveTimer{"p", std::nullopt, localMs(2026, kJune, 1, 7), "", true, nullptr};
  });
  // The timer began at 7:00 and now_ is 8:00, so 7:30–8:30 overlaps the tracked 7:00–8:00.
  const auto params = expectRefused("errors.blockedAreaOverlapsEntries", [&] {
    addBlockedArea(*tracker_, record(localMs(2026, kJune, 1, 7, 30), kHour), now_);
  });
  EXPECT_EQ(params, (Json{{"count", 1}}));
  // Time the timer has not reached yet is free.
  EXPECT_NO_THROW(addBlockedArea(*tracker_, record(now_, kHour), now_));
}

TEST_F(BlockedOperationsTest, ALockedAreaOnlyUnlocks) {
  const auto added = addBlockedArea(*tracker_, record(localMs(2026, kJune, 2, 12), kHour), now_);
  // setBlockedAreaLocked returns the area as it was stored.
  EXPECT_TRUE(setBlockedAreaLocked(*tracker_, added.id, true, now_).locked);
  expectRefused("errors.blockedAreaLocked", [&] {
    updateBlockedArea(*tracker_, added.id, {{"label", "Renamed"}}, now_);
  });
  const auto unlocked = setBlockedAreaLocked(*tracker_, added.id, false, now_);
  EXPECT_FALSE(unlocked.locked);
  EXPECT_EQ(updateBlockedArea(*tracker_, added.id, {{"label", "Renamed"}}, now_).label, "Renamed");
  deleteBlockedArea(*tracker_, added.id);
  EXPECT_TRUE(areas().empty());
}

TEST_F(BlockedOperationsTest, OnlyChangesOfTimeAreCheckedForPlacement) {
  // An entry that came in under an existing area (a restored backup, a team source).
  put(testing::oneOff("a", localMs(2026, kJune, 2, 12), kHour, "Lunch"));
  addEntry(localMs(2026, kJune, 2, 12, 15), 10 * kMinute);
  // Label and lock change, and the start is given but equal to the stored one, so no placement
  // check runs despite the entry under the area.
  EXPECT_EQ(
      updateBlockedArea(
          *tracker_, "a",
          {{"label", "Break"}, {"locked", true}, {"startTime", localMs(2026, kJune, 2, 12)}}, now_)
          .label,
      "Break");
  setBlockedAreaLocked(*tracker_, "a", false, now_);
  // A longer duration is a change of time, so the 12:15 entry under the area now refuses it.
  expectRefused("errors.blockedAreaOverlapsEntries", [&] {
    updateBlockedArea(*tracker_, "a", {{"durationMs", 2 * kHour}}, now_);
  });
}

TEST_F(BlockedOperationsTest, ChangingOneOccurrenceSplitsItOffTheSeries) {
  put(testing::series("lunch", localMs(2026, kJune, 1, 12), kHour, model::RepeatFreq::Daily));
  tracker_->change([](model::State& state) { state.blockedAreas[0].label = "Lunch"; });

  // Half an hour later still overlaps the day's own occurrence, which is excepted first.
  const auto moved = changeBlockedOccurrence(
      *tracker_, "lunch", "2026-06-03",
      {{"startTime", localMs(2026, kJune, 3, 12, 30)}, {"durationMs", kHour}}, now_);
  EXPECT_FALSE(moved.repeat);
  EXPECT_EQ(moved.label, "Lunch");
  EXPECT_EQ(moved.startTime, localMs(2026, kJune, 3, 12, 30));
  ASSERT_EQ(areas().size(), 2U);
  EXPECT_EQ(area(0).exceptions, std::vector<std::string>{"2026-06-03"});
  EXPECT_EQ(model::toJson(area(1)), model::toJson(moved));

  // Only June 4 is excepted; the drop on June 5 12:30 meets that day's series occurrence.
  expectRefused("errors.blockedAreaOverlapsBlockedArea", [&] {
    changeBlockedOccurrence(*tracker_, "lunch", "2026-06-04",
                            {{"startTime", localMs(2026, kJune, 5, 12, 30)}, {"durationMs", kHour}},
                            now_);
  });

  deleteBlockedOccurrence(*tracker_, "lunch", "2026-06-02");
  ASSERT_EQ(areas().size(), 2U);
  // The exceptions come out in date order, not in the order they were added.
  EXPECT_EQ(area(0).exceptions, (std::vector<std::string>{"2026-06-02", "2026-06-03"}));
  // Deleting the one occurrence of the split-off one-off removes that area entirely.
  deleteBlockedOccurrence(*tracker_, moved.id, "2026-06-03");
  ASSERT_EQ(areas().size(), 1U);
  EXPECT_EQ(area(0).id, "lunch");
}

TEST_F(BlockedOperationsTest, ChangingTheOccurrenceOfAOneOffAreaUpdatesIt) {
  put(testing::oneOff("a", localMs(2026, kJune, 2, 12), kHour));
  // A one-off is updated in place and keeps its id instead of being split.
  const auto changed = changeBlockedOccurrence(
      *tracker_, "a", "2026-06-02",
      {{"startTime", localMs(2026, kJune, 2, 14)}, {"durationMs", 2 * kHour}}, now_);
  EXPECT_EQ(changed.id, "a");
  ASSERT_EQ(areas().size(), 1U);
  EXPECT_EQ(area(0).startTime, localMs(2026, kJune, 2, 14));
  EXPECT_EQ(area(0).durationMs, 2 * kHour);
}

// One drag of a series occurrence to another June day, with the series expected afterwards.
struct MoveCase {
  std::string name;
  std::vector<int> weekdays;
  std::string date;  // the occurrence grabbed
  int toDay = 0;     // June day it is dropped on
  std::vector<int> movedWeekdays;
  Ms movedStart = 0;
  std::string movedUntil;
  std::vector<std::string> movedExceptions;
};

// Weekday 0 is Monday here: dropping Wednesday June 3 on Thursday June 4 shifts everything by one
// day, so {0, 2} becomes {1, 3}, the start moves to June 2, until to 06-25 and the exception to
// 06-11. Dropping Monday June 8 on Sunday June 7 shifts by minus one day, so Monday wraps to 6 and
// the list is sorted to {1, 6}.
TEST_F(BlockedOperationsTest, MovingASeriesShiftsWeekdaysUntilAndExceptions) {
  // Weekly from Monday 2026-06-01 09:00, until 2026-06-24, one exception.
  const std::vector<MoveCase> cases{
      {"Wednesday to Thursday",
       {0, 2},
       "2026-06-03",
       4,
       {1, 3},
       localMs(2026, kJune, 2, 10, 15),
       "2026-06-25",
       {"2026-06-11"}},
      {"Monday to Sunday before",
       {0, 2},
       "2026-06-08",
       7,
       {1, 6},
       localMs(2026, 5, 31, 10, 15),
       "2026-06-23",
       {"2026-06-09"}},
      {"Sunday to Monday after",
       {6},
       "2026-06-07",
       8,
       {0},
       localMs(2026, kJune, 2, 10, 15),
       "2026-06-25",
       {"2026-06-11"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case starts from an empty list so the previous case's moved series cannot collide.
    tracker_->change([](model::State& state) { state.blockedAreas.clear(); });
    put(testing::series("s", localMs(2026, kJune, 1, 9), kHour, model::RepeatFreq::Weekly,
                        test.weekdays, "2026-06-24", {"2026-06-10"}));
    const auto moved =
        moveBlockedSeries(*tracker_, "s", test.date,
                          {{"startTime", localMs(2026, kJune, test.toDay, 10, 15) + 42000},
                           {"durationMs", 2 * kHour}},
                          now_);
    ASSERT_TRUE(moved.repeat);
    EXPECT_EQ(moved.repeat->weekdays, test.movedWeekdays);
    EXPECT_EQ(moved.startTime, test.movedStart);
    EXPECT_EQ(moved.durationMs, 2 * kHour);
    EXPECT_EQ(moved.repeat->until, test.movedUntil);
    EXPECT_EQ(moved.exceptions, test.movedExceptions);
    EXPECT_EQ(model::toJson(areas().at(0)), model::toJson(moved));
  }
}

TEST_F(BlockedOperationsTest, MovingASeriesIsCheckedLikeAnUpdate) {
  put(testing::series("s", localMs(2026, kJune, 1, 9), kHour, model::RepeatFreq::Daily));
  addEntry(localMs(2026, kJune, 20, 14), kHour);
  // The whole series moves to 14:30, and its June 20 occurrence then overlaps the 14:00–15:00
  // entry.
  expectRefused("errors.blockedAreaOverlapsEntries", [&] {
    moveBlockedSeries(*tracker_, "s", "2026-06-05",
                      {{"startTime", localMs(2026, kJune, 5, 14, 30)}, {"durationMs", kHour}},
                      now_);
  });
  expectRefused("errors.blockedAreaInvalid", [&] {
    moveBlockedSeries(*tracker_, "s", "2026-06-05", {{"startTime", "later"}, {"durationMs", kHour}},
                      now_);
  });
  expectRefused("errors.blockedAreaInvalid", [&] {
    moveBlockedSeries(*tracker_, "s", "2026-06-05",
                      {{"startTime", localMs(2026, kJune, 5, 10)}, {"durationMs", 30000}}, now_);
  });
  tracker_->change([](model::State& state) { state.blockedAreas[0].locked = true; });
  expectRefused("errors.blockedAreaLocked", [&] {
    moveBlockedSeries(*tracker_, "s", "2026-06-05",
                      {{"startTime", localMs(2026, kJune, 5, 10)}, {"durationMs", kHour}}, now_);
  });
}

}  // namespace
}  // namespace tikra::tracking
