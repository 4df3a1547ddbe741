/*
 * Tests how blocked areas expand into occurrences, and the local-time helpers that expansion uses.
 * Table cases give one area, a range and the local date and clock time of each expected
 * occurrence; expectOccurrences rebuilds each expected start through localInstant and checks its
 * end, area id and series flag. Further tests check the order across areas, a steady clock time
 * across every clock change of the year, a 24-hour occurrence across the spring change, a far end
 * date, and how skipped or repeated clock times map to instants.
 */
#include "core/tracking/blocked_occurrences.h"

#include <gtest/gtest.h>

#include <map>

#include "core/tests/blocked_test_support.h"
#include "core/tracking/local_time.h"

namespace tikra::tracking {
namespace {

using model::RepeatFreq;
using testing::clockOf;
using testing::kHour;
using testing::kJune;
using testing::kMinute;
using testing::localMs;

// One expected occurrence: its local date as YYYY-MM-DD and its start time. The end follows from
// the area's duration.
struct Expected {
  std::string date;
  int hour = 0;
  int minute = 0;
};

struct ExpansionCase {
  std::string name;
  model::BlockedArea area;
  Ms from = 0;
  Ms to = 0;
  std::vector<Expected> occurrences;
};

// Every failure is tagged with the case name; asserting the size first stops the loop before it
// indexes past the shorter list.
void expectOccurrences(const ExpansionCase& test) {
  SCOPED_TRACE(test.name);
  const auto found = occurrencesBetween({test.area}, test.from, test.to);
  ASSERT_EQ(found.size(), test.occurrences.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const auto& want = test.occurrences[i];
    const auto day = parseDate(want.date);
    ASSERT_TRUE(day);
    // The expected start is rebuilt from the date and the minute of the day, e.g. 8:30 gives 510.
    const Ms start = localInstant(*day, want.hour * 60 + want.minute);
    EXPECT_EQ(found[i].date, want.date);
    EXPECT_EQ(found[i].start, start);
    EXPECT_EQ(found[i].end, start + test.area.durationMs);
    EXPECT_EQ(found[i].areaId, test.area.id);
    // An occurrence counts as part of a series exactly when its area has a repeat rule.
    EXPECT_EQ(found[i].series, test.area.repeat.has_value());
  }
}

TEST(BlockedOccurrences, SeriesExpandInLocalTime) {
  const Ms monday = localMs(2026, kJune, 1);
  const Ms twoWeeks = localMs(2026, kJune, 15);
  // Traces: the weekdays series starts Thursday 4 June, so 6–7 June (a weekend) and the excepted 9
  // June are skipped, and 15 June lies at the range's end. A start of 9:00:30 drops the 9:00
  // occurrence of 1 June. In the range from 1 June 10:00 to 2 June 9:00, one occurrence ends
  // exactly at the start and the next begins exactly at the end, so neither counts. A range whose
  // end lies before its start yields nothing.
  const std::vector<ExpansionCase> cases{
      {"daily until Wednesday",
       testing::series("a", localMs(2026, kJune, 1, 12), kHour, RepeatFreq::Daily, {},
                       "2026-06-03"),
       monday,
       twoWeeks,
       {{"2026-06-01", 12}, {"2026-06-02", 12}, {"2026-06-03", 12}}},
      {"weekdays skip the weekend and an exception",
       testing::series("a", localMs(2026, kJune, 4, 8, 30), 30 * kMinute, RepeatFreq::Weekdays, {},
                       std::nullopt, {"2026-06-09"}),
       monday,
       twoWeeks,
       {{"2026-06-04", 8, 30},
        {"2026-06-05", 8, 30},
        {"2026-06-08", 8, 30},
        {"2026-06-10", 8, 30},
        {"2026-06-11", 8, 30},
        {"2026-06-12", 8, 30}}},
      {"weekly on Monday and Wednesday",
       testing::series("a", localMs(2026, kJune, 1, 9), kHour, RepeatFreq::Weekly, {0, 2}),
       monday,
       twoWeeks,
       {{"2026-06-01", 9}, {"2026-06-03", 9}, {"2026-06-08", 9}, {"2026-06-10", 9}}},
      {"nothing before the first occurrence",
       testing::series("a", localMs(2026, kJune, 10, 9), kHour, RepeatFreq::Daily),
       monday,
       localMs(2026, kJune, 12),
       {{"2026-06-10", 9}, {"2026-06-11", 9}}},
      {"the first day counts from its start time, not from midnight",
       testing::series("a", localMs(2026, kJune, 1, 9, 0) + 30000, kHour, RepeatFreq::Daily),
       monday,
       localMs(2026, kJune, 3),
       {{"2026-06-02", 9}}},
      {"an occurrence from the evening before reaches into the day",
       testing::series("a", localMs(2026, kJune, 1, 23), 2 * kHour, RepeatFreq::Daily),
       localMs(2026, kJune, 2),
       localMs(2026, kJune, 3),
       {{"2026-06-01", 23}, {"2026-06-02", 23}}},
      {"a range ending where an occurrence starts does not include it",
       testing::series("a", localMs(2026, kJune, 1, 9), kHour, RepeatFreq::Daily),
       localMs(2026, kJune, 1, 10),
       localMs(2026, kJune, 2, 9),
       {}},
      {"a one-off area overlapping the range",
       testing::oneOff("a", localMs(2026, kJune, 2, 23, 30), kHour),
       localMs(2026, kJune, 3),
       localMs(2026, kJune, 4),
       {{"2026-06-02", 23, 30}}},
      {"an empty range",
       testing::series("a", localMs(2026, kJune, 1, 9), kHour, RepeatFreq::Daily),
       twoWeeks,
       monday,
       {}},
  };
  for (const auto& test : cases) expectOccurrences(test);
}

TEST(BlockedOccurrences, AreSortedByStartAcrossAreas) {
  const std::vector<model::BlockedArea> areas{
      testing::series("late", localMs(2026, kJune, 1, 15), kHour, RepeatFreq::Daily),
      testing::oneOff("early", localMs(2026, kJune, 2, 8), kHour, "Doctor"),
      testing::series("noon", localMs(2026, kJune, 1, 12), kHour, RepeatFreq::Daily),
  };
  // On 2 June the one-off at 8:00 comes before the daily series at 12:00 and 15:00, though the
  // areas are listed in a different order.
  const auto found = occurrencesBetween(areas, localMs(2026, kJune, 2), localMs(2026, kJune, 3));
  std::vector<std::string> order;
  for (const auto& occurrence : found) order.push_back(occurrence.areaId);
  EXPECT_EQ(order, (std::vector<std::string>{"early", "noon", "late"}));
  EXPECT_EQ(found[0].label, "Doctor");
  EXPECT_FALSE(found[0].series);
  EXPECT_TRUE(found[1].series);
}

TEST(BlockedOccurrences, KeepTheirClockTimeAcrossEveryClockChange) {
  const auto changes = testing::clockChangesIn(2026);
  for (const auto& change : changes) {
    SCOPED_TRACE(change.month * 100 + change.day);
    // A daily 9:00 series from a week before the change, over a range ending at midnight eight
    // days after it, covers 15 local days. Each occurrence must show 9:00 and last 90 minutes,
    // even on the day the clock changes.
    const Ms weekBefore = localMs(2026, change.month, change.day - 7, 9);
    const auto area = testing::series("a", weekBefore, 90 * kMinute, RepeatFreq::Daily);
    const auto found =
        occurrencesBetween({area}, weekBefore, localMs(2026, change.month, change.day + 8));
    ASSERT_EQ(found.size(), 15U);
    for (const auto& occurrence : found) {
      EXPECT_EQ(clockOf(occurrence.start), 9 * 60) << occurrence.date;
      EXPECT_EQ(occurrence.end - occurrence.start, 90 * kMinute);
    }
  }
}

TEST(BlockedOccurrences, AFullDayBeforeTheSpringChangeReachesTwoDaysAhead) {
  for (const auto& change : testing::clockChangesIn(2026)) {
    // Only changes with direction 1 are checked, the ones this test treats as the spring change.
    if (change.direction != 1) continue;
    // Weekly on the day before the change, 23:30, lasting 24 hours: the short day in between
    // carries it past midnight of the day after the change.
    const Ms start = localMs(2026, change.month, change.day - 1, 23, 30);
    // Weekly on the start's own weekday, so only one occurrence lies near the one-hour window.
    const auto area =
        testing::series("a", start, 24 * kHour, RepeatFreq::Weekly, {weekdayOf(localDayOf(start))});
    const Ms dayAfter = localMs(2026, change.month, change.day + 1);
    const auto found = occurrencesBetween({area}, dayAfter, dayAfter + kHour);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].start, start);
    EXPECT_GT(found[0].end, dayAfter);
  }
}

TEST(BlockedOccurrences, ASeriesEndingInAFarYearExpandsOnlyTheRangeAskedFor) {
  // The series runs daily from 3 January 2000 to 31 December 9999, yet the query covers only 1–7
  // June 2026: 7 occurrences, with 8 June cut off at the range's end.
  const auto area =
      testing::series("a", localMs(2000, 1, 3, 12), kHour, RepeatFreq::Daily, {}, "9999-12-31");
  const auto found = occurrencesBetween({area}, localMs(2026, kJune, 1), localMs(2026, kJune, 8));
  ASSERT_EQ(found.size(), 7U);
  EXPECT_EQ(found.front().date, "2026-06-01");
  EXPECT_EQ(found.back().date, "2026-06-07");
  // The last day of the series is still produced: the range ends at 23:00, after its 12:00
  // occurrence.
  const auto last = occurrencesBetween({area}, localMs(9999, 12, 31), localMs(9999, 12, 31, 23));
  ASSERT_EQ(last.size(), 1U);
  EXPECT_EQ(last[0].date, "9999-12-31");
}

TEST(LocalTime, ReadsSkippedAndRepeatedClockTimesAsAJavaScriptDateDoes) {
  for (const auto& change : testing::clockChangesIn(2026)) {
    SCOPED_TRACE(change.month * 100 + change.day);
    const Day day = localDayOf(localMs(2026, change.month, change.day, 12));
    // Every instant of the day in half-hour steps, and the first instant each clock time shows.
    std::map<int, Ms> firstShown;
    const Ms midnight = localMs(2026, change.month, change.day);
    for (Ms t = midnight; localDayOf(t) == day; t += 30 * kMinute)
      firstShown.try_emplace(clockOf(t), t);
    for (int minute = 0; minute < kMinutesPerDay; minute += 30) {
      const auto shown = firstShown.find(minute);
      if (shown != firstShown.end()) {
        EXPECT_EQ(localInstant(day, minute), shown->second) << minute;
      } else {
        // A clock time that never shows was skipped; it must map to the first instant showing the
        // time 60 minutes later. For example, if 120 never shows, localInstant(day, 120) must
        // equal the first instant showing 180.
        EXPECT_EQ(localInstant(day, minute), firstShown.at(minute + 60)) << minute;
      }
    }
  }
}

TEST(LocalTime, DatesAndWeekdays) {
  const auto day = parseDate("2026-06-07");
  ASSERT_TRUE(day);
  // Weekdays count from Monday as 0: Sunday 7 June is 6 and the Monday after it is 0.
  EXPECT_EQ(weekdayOf(*day), 6);
  EXPECT_EQ(weekdayOf(*day + std::chrono::days{1}), 0);
  // 7 June plus 25 days crosses the month end: June's remaining 23 days bring it to 30 June, and 2
  // more give 2 July.
  EXPECT_EQ(dateText(*day + std::chrono::days{25}), "2026-07-02");
  EXPECT_EQ(localDayOf(localMs(2026, kJune, 7, 23, 59)), *day);
  // The last millisecond of 1969 in local time stays on 31 December, so an instant before the
  // epoch is not rounded into the next day.
  EXPECT_EQ(localDayOf(localMs(1969, 12, 31, 23, 59) + 59999), *parseDate("1969-12-31"));
  // A day the month lacks and a month without its leading zero are both refused.
  EXPECT_FALSE(parseDate("2026-02-30"));
  EXPECT_FALSE(parseDate("2026-6-07"));
}

}  // namespace
}  // namespace tikra::tracking
