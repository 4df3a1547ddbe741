#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "core/tests/tracking_test_support.h"
#include "core/tracking/calendar_view.h"
#include "core/tracking/day_clock.h"

namespace tikra::tracking {
namespace {

using testing::kHour;
using testing::kMinute;
using testing::localMs;

// The days a year on which the clock changes, with where the calendar's column puts the minutes
// of that day, and an entry across the change (minutes elapsed since midnight) with the
// positions it must get.
struct ChangeDay {
  const char* date;
  std::vector<ClockPoint> clock;
  double from;
  double to;
  double top;
  double bottom;
};

std::vector<ChangeDay> changeDaysOfThisZone() {
  const std::string_view zone = std::getenv("TZ") ? std::getenv("TZ") : "";
  // Spring: the clock skips 02:00–03:00; the entry runs 01:30–03:30 by the clock (one hour).
  const ChangeDay skip = {"", {{0, 0}, {120, 120}, {180, 120}, {1440, 1380}}, 90, 150, 90, 210};
  if (zone == "Europe/Berlin") {
    ChangeDay spring = skip;
    spring.date = "2026-03-29";
    // Autumn: 03:00 summer time becomes 02:00; the hour 02:00–03:00 holds two hours. The entry
    // runs from 02:30 summer time to 02:30 winter time, which a plain clock reading would give
    // no height at all.
    return {spring,
            {"2026-10-25", {{0, 0}, {120, 120}, {180, 240}, {1440, 1500}}, 150, 210, 135, 165},
            // Within the second pass only: 02:45 summer time to 02:15 winter time, which a
            // plain clock reading would draw upside down.
            {"2026-10-25", {{0, 0}, {120, 120}, {180, 240}, {1440, 1500}}, 165, 195, 142.5,
             157.5}};
  }
  if (zone == "America/New_York") {
    ChangeDay spring = skip;
    spring.date = "2026-03-08";
    // Autumn: 02:00 daylight time becomes 01:00; 01:00–02:00 holds two hours.
    return {spring,
            {"2026-11-01", {{0, 0}, {60, 60}, {120, 180}, {1440, 1500}}, 90, 150, 75, 105}};
  }
  return {};
}

class CalendarTest : public testing::TrackingTest {
 protected:
  CalendarRange range(const char* date, int days = 7, CalendarFilter filter = {}) {
    return tracker_->read([&](const model::State& state) {
      auto result = calendarRange(state, *parseDate(date), days, filter, clock_);
      // Pointers into the state are checked here, while it is held.
      for (auto& shown : result.entries) shownIds_.push_back(shown.entry ? shown.entry->id : "live");
      return result;
    });
  }
  std::vector<std::string> shownIds_;
};

TEST_F(CalendarTest, ClockChangeDaysLayOutEveryInstantWithoutGoingBack) {
  const auto days = changeDaysOfThisZone();
  if (days.empty()) GTEST_SKIP() << "no clock change table for this zone";
  for (const auto& change : days) {
    SCOPED_TRACE(change.date);
    const auto frame = dayFrame(*parseDate(change.date));
    EXPECT_EQ(frame.clock, change.clock);
    EXPECT_EQ(frame.end - frame.start, static_cast<Ms>(change.clock.back().elapsed * kMinute));

    const Ms from = frame.start + static_cast<Ms>(change.from * kMinute);
    const Ms to = frame.start + static_cast<Ms>(change.to * kMinute);
    tracker_->change([](model::State& state) { state.entries.clear(); });
    put(entry("across", from, to - from));
    const auto shown = range(change.date, 1);
    ASSERT_EQ(shown.days.size(), 1u);
    ASSERT_EQ(shown.days[0].entries.size(), 1u) << "the entry is on its day";
    const auto& piece = shown.days[0].entries[0];
    EXPECT_DOUBLE_EQ(piece.top, change.top);
    EXPECT_DOUBLE_EQ(piece.bottom, change.bottom);
    EXPECT_EQ(piece.ms, to - from) << "the day counts the time that passed";
    EXPECT_EQ(shown.days[0].totalMs, to - from);

    // Positions lead back to the instants they came from, and every position of the column
    // leads to an instant of the day, never one before the position above it.
    EXPECT_EQ(instantAt(frame, piece.top), from);
    EXPECT_EQ(instantAt(frame, piece.bottom), to);
    Ms previous = frame.start;
    for (int position = 0; position <= 1440; position += 15) {
      const Ms at = instantAt(frame, position);
      EXPECT_GE(at, previous) << position;
      EXPECT_LE(at, frame.end);
      previous = at;
    }
    EXPECT_EQ(instantAt(frame, 1440), frame.end);
  }
}

TEST_F(CalendarTest, EntriesAreCutAtMidnightAndOverlapsShareLanes) {
  const Ms monday = localMs(2026, testing::kJune, 1);
  put(entry("late", localMs(2026, testing::kJune, 1, 23), 2 * kHour));
  put(entry("nine", localMs(2026, testing::kJune, 2, 9), kHour));
  put(entry("half", localMs(2026, testing::kJune, 2, 9, 30), kHour));
  put(entry("ten", localMs(2026, testing::kJune, 2, 10), kHour));
  put(entry("elsewhere", localMs(2026, testing::kJune, 2, 10), kHour, "q"));
  put(entry("before", monday - 3 * kHour, kHour));

  const auto shown = range("2026-06-01");
  ASSERT_EQ(shown.days.size(), 7u);
  EXPECT_EQ(shownIds_, (std::vector<std::string>{"late", "nine", "half", "ten", "elsewhere"}));
  const auto& mon = shown.days[0].entries;
  ASSERT_EQ(mon.size(), 1u);
  EXPECT_DOUBLE_EQ(mon[0].top, 1380);
  EXPECT_DOUBLE_EQ(mon[0].bottom, 1440);
  EXPECT_FALSE(mon[0].before);
  EXPECT_TRUE(mon[0].after);

  const auto& tue = shown.days[1].entries;
  ASSERT_EQ(tue.size(), 5u);
  EXPECT_EQ(tue[0].item, 0u) << "the late entry's morning piece comes first";
  EXPECT_TRUE(tue[0].before);
  EXPECT_FALSE(tue[0].after);
  EXPECT_DOUBLE_EQ(tue[0].bottom, 60);
  struct Lane {
    std::size_t item;
    int lane;
    int lanes;
  };
  // 09:00–10:00 and 09:30–10:30 take two lanes; 10:00–11:00 takes lane 0 again, and the other
  // project's 10:00–11:00, with both lanes still busy at 10:00, a third; all four are one group.
  const std::vector<Lane> expected = {{1, 0, 3}, {2, 1, 3}, {3, 0, 3}, {4, 2, 3}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(tue[i + 1].item, expected[i].item) << i;
    EXPECT_EQ(tue[i + 1].lane, expected[i].lane) << i;
    EXPECT_EQ(tue[i + 1].lanes, expected[i].lanes) << i;
  }
  EXPECT_EQ(tue[0].lanes, 1) << "the piece that ends at 01:00 is a group of its own";
  EXPECT_EQ(shown.days[1].totalMs, 5 * kHour);
  EXPECT_EQ(shown.totalMs, 6 * kHour);
}

TEST_F(CalendarTest, FiltersTheRunningTimerAndBlockedAreas) {
  tracker_->change([](model::State& state) {
    state.customers.push_back({"c", "Acme", "", "", "", 0, false, {}});
    state.projects[1].customerId = "c";
  });
  put(entry("web", localMs(2026, testing::kJune, 1, 9), kHour, "p"));
  put(entry("shop", localMs(2026, testing::kJune, 1, 11), kHour, "q"));
  put(testing::oneOff("lunch", localMs(2026, testing::kJune, 1, 12), kHour));
  runTimer(localMs(2026, testing::kJune, 1, 14), "", "q");
  clock_ = localMs(2026, testing::kJune, 1, 15, 30);

  struct Case {
    CalendarFilter filter;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {{"all", "all"}, {"web", "shop", "live"}},
      {{"none", "all"}, {"web"}},
      {{"c", "all"}, {"shop", "live"}},
      {{"all", "p"}, {"web"}},
      {{"c", "p"}, {}},
      {{"gone", "all"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter.customer + "/" + c.filter.project);
    shownIds_.clear();
    const auto shown = range("2026-06-01", 1, c.filter);
    EXPECT_EQ(shownIds_, c.shown);
    ASSERT_EQ(shown.days[0].blocked.size(), 1u) << "blocked areas are never filtered";
    EXPECT_DOUBLE_EQ(shown.days[0].blocked[0].top, 720);
  }
  const auto all = range("2026-06-01", 1);
  EXPECT_EQ(all.entries.back().end, clock_) << "the live entry runs until now";
  EXPECT_EQ(all.days[0].totalMs, 2 * kHour + 90 * kMinute);
}

TEST_F(CalendarTest, AYearSumsEachDayByProject) {
  put(entry("a", localMs(2026, 3, 2, 9), kHour, "p"));
  put(entry("b", localMs(2026, 3, 2, 11), 2 * kHour, "q"));
  put(entry("c", localMs(2026, 3, 2, 14), 2 * kHour, "p"));
  put(entry("night", localMs(2026, 12, 31, 23), 2 * kHour, "p"));
  put(entry("lastYear", localMs(2025, 12, 31, 9), kHour, "p"));
  const auto year = tracker_->read(
      [&](const model::State& state) { return calendarYear(state, 2026, {}, clock_); });
  ASSERT_EQ(year.days.size(), 365u);
  const auto& march2 = year.days[31 + 28 + 1];
  EXPECT_EQ(dateText(march2.day), "2026-03-02");
  EXPECT_EQ(march2.totalMs, 5 * kHour);
  ASSERT_EQ(march2.projects.size(), 2u);
  EXPECT_EQ(march2.projects[0].project->id, "p") << "largest first";
  EXPECT_EQ(march2.projects[0].ms, 3 * kHour);
  EXPECT_EQ(march2.projects[1].ms, 2 * kHour);
  EXPECT_EQ(year.days.back().totalMs, kHour) << "only the part within the year counts";
  EXPECT_EQ(year.totalMs, 6 * kHour);
}

}  // namespace
}  // namespace tikra::tracking
