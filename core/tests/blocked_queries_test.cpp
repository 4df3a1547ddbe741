/*
 * Tests the blocked-area queries, which work on plain lists of areas and entries without a
 * tracker. They cover the earliest conflicting occurrence with exclusions of a whole area or one
 * of its dates, the search for the next free start, the blocked minutes of a local day and the
 * free stretch around a minute, and which entries or other areas overlap an area. Ranges that only
 * meet at their ends never count as overlapping.
 */
#include "core/tracking/blocked_queries.h"

#include <gtest/gtest.h>

#include "core/tests/blocked_test_support.h"

namespace tikra::tracking {
namespace {

using model::RepeatFreq;
using testing::kHour;
using testing::kJune;
using testing::kMinute;
using testing::localMs;

// About a thousand years in milliseconds; the LL keeps the product in 64 bits.
constexpr Ms kThousandYears = 1000LL * 365 * 24 * kHour;

model::Entry entry(std::string id, Ms start, Ms durationMs) {
  model::Entry made;
  made.id = std::move(id);
  made.projectId = "p";
  made.startTime = start;
  made.durationMs = durationMs;
  return made;
}

std::vector<std::string> idsOf(const auto& records) {
  std::vector<std::string> ids;
  for (const auto& record : records) ids.push_back(record.id);
  return ids;
}

// Lunch runs daily 12:00–13:00 from June 1 and the dentist on June 2 10:00–11:00; in the
// 9:00–18:00 window the dentist starts first.
TEST(BlockedQueries, FirstConflictIsTheEarliestTouchingOccurrenceOutsideTheExclusion) {
  const std::vector<model::BlockedArea> areas{
      testing::series("lunch", localMs(2026, kJune, 1, 12), kHour, RepeatFreq::Daily),
      testing::oneOff("dentist", localMs(2026, kJune, 2, 10), kHour),
  };
  const Ms from = localMs(2026, kJune, 2, 9);
  const Ms to = localMs(2026, kJune, 2, 18);

  auto first = firstConflict(areas, from, to);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->areaId, "dentist");

  first = firstConflict(areas, from, to, Exclusion{"dentist", std::nullopt});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->areaId, "lunch");
  EXPECT_EQ(first->date, "2026-06-02");

  // Excluding only the June 2 lunch leaves the dentist as the earliest until the June 3 lunch.
  first = firstConflict(areas, from, localMs(2026, kJune, 3, 13), Exclusion{"lunch", "2026-06-02"});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->areaId, "dentist");
  // From 11:00 the dentist only meets the window, so the June 3 lunch is the first conflict.
  first = firstConflict(areas, localMs(2026, kJune, 2, 11), localMs(2026, kJune, 3, 13),
                        Exclusion{"lunch", "2026-06-02"});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->date, "2026-06-03");

  // Ends may meet.
  EXPECT_FALSE(firstConflict(areas, localMs(2026, kJune, 2, 11), localMs(2026, kJune, 2, 12)));
  EXPECT_FALSE(firstConflict(areas, localMs(2026, kJune, 2, 13), localMs(2026, kJune, 2, 14)));
}

// "running" started at 8:00 and is already under way at 9:30, so it beats "later", which is listed
// first but starts at 10:00.
TEST(BlockedQueries, AConflictThatBeganEarlierWinsOverOneOfAnEarlierListedArea) {
  const std::vector<model::BlockedArea> areas{
      testing::oneOff("later", localMs(2026, kJune, 2, 10), kHour),
      testing::oneOff("running", localMs(2026, kJune, 2, 8), 3 * kHour),
  };
  const auto first =
      firstConflict(areas, localMs(2026, kJune, 2, 9, 30), localMs(2026, kJune, 2, 12));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->areaId, "running");
}

// The series starts on Monday 2000-01-03, and weekday 3 is Thursday, so from Monday June 1 2026
// the first occurrence is June 4.
TEST(BlockedQueries, ConflictsOverHugeSpansAreFoundWithoutWalkingThem) {
  const auto area =
      testing::series("a", localMs(2000, 1, 3, 12), kHour, RepeatFreq::Weekly, {3}, "9999-12-31");
  const Ms from = localMs(2026, kJune, 1);
  const auto first = firstConflict({area}, from, from + kThousandYears);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->date, "2026-06-04");

  // "free" starts at 13:00, exactly where the June 4 occurrence ends, so only "long" counts.
  const std::vector<model::Entry> entries{entry("long", from, kThousandYears),
                                          entry("free", localMs(2026, kJune, 4, 13), kHour)};
  EXPECT_EQ(idsOf(entriesInArea(area, entries)), std::vector<std::string>{"long"});
  EXPECT_EQ(entryCountInArea(area, model::entryTimesOf(entries)), 1u);
}

TEST(BlockedQueries, NextFreeStartJumpsPastBackToBackOccurrences) {
  const std::vector<model::BlockedArea> areas{
      testing::oneOff("a", localMs(2026, kJune, 2, 9), kHour),
      testing::oneOff("b", localMs(2026, kJune, 2, 10), 30 * kMinute),
      testing::oneOff("c", localMs(2026, kJune, 2, 11), kHour),
  };
  EXPECT_EQ(nextFreeStart(areas, localMs(2026, kJune, 2, 8), kHour), localMs(2026, kJune, 2, 8));
  // 8:30 hits a, the jump to 10:00 hits b, 10:30 hits c, so the first free hour starts at 12:00.
  EXPECT_EQ(nextFreeStart(areas, localMs(2026, kJune, 2, 8, 30), kHour),
            localMs(2026, kJune, 2, 12));
  // Half an hour from 10:30 ends where c begins, and meeting ends is allowed.
  EXPECT_EQ(nextFreeStart(areas, localMs(2026, kJune, 2, 9), 30 * kMinute),
            localMs(2026, kJune, 2, 10, 30));
}

// Each day 00:30 starts 1410 blocked minutes, leaving only 00:00–00:30 free; the search stops
// after 500 occurrences and returns the end of the last one, which still conflicts.
TEST(BlockedQueries, NextFreeStartGivesUpAfterFiveHundredJumps) {
  // 23.5 hours blocked every day (22.5 on the long autumn day): two hours never fit.
  const auto area =
      testing::series("a", localMs(2026, 1, 5, 0, 30), 1410 * kMinute, RepeatFreq::Daily);
  const Ms start = localMs(2026, 1, 5, 1);
  const Ms found = nextFreeStart({area}, start, 2 * kHour);
  const auto occurrences = occurrencesBetween({area}, start, found);
  ASSERT_EQ(occurrences.size(), 500U);
  EXPECT_EQ(found, occurrences.back().end);
  EXPECT_TRUE(firstConflict({area}, found, found + 2 * kHour));
}

TEST(BlockedQueries, DayIntervalsAreClippedMinutesOfTheDay) {
  const std::vector<model::BlockedArea> areas{
      testing::series("night", localMs(2026, kJune, 1, 22), 4 * kHour, RepeatFreq::Daily),
      testing::oneOff("meeting", localMs(2026, kJune, 2, 9, 15) + 29000, 45 * kMinute),
  };
  const Ms dayStart = localMs(2026, kJune, 2);
  const Ms dayEnd = localMs(2026, kJune, 3);
  // Night from June 1 22:00 covers minutes 0–120 of June 2, the 9:15:29 meeting gives 555–600 with
  // its seconds dropped, and the June 2 night is clipped at 1440.
  EXPECT_EQ(dayIntervals(areas, dayStart, dayEnd),
            (std::vector<MinuteRange>{{0, 120}, {555, 600}, {1320, 1440}}));
  EXPECT_EQ(dayIntervals(areas, dayStart, dayEnd, Exclusion{"night", "2026-06-01"}),
            (std::vector<MinuteRange>{{555, 600}, {1320, 1440}}));
  EXPECT_EQ(dayIntervals(areas, dayStart, dayEnd, Exclusion{"night", std::nullopt}),
            (std::vector<MinuteRange>{{555, 600}}));
}

TEST(BlockedQueries, DayIntervalsOfAClockChangeDayUseItsOwnLength) {
  for (const auto& change : testing::clockChangesIn(2026)) {
    const Ms dayStart = localMs(2026, change.month, change.day);
    const Ms dayEnd = localMs(2026, change.month, change.day + 1);
    const auto area = testing::oneOff("a", localMs(2026, change.month, change.day, 20), 8 * kHour);
    // A spring day has 1380 minutes and an autumn day 1500; the area runs from 20:00 past
    // midnight, so it fills the day's last 240 minutes. The loop runs zero times in a zone without
    // clock changes.
    const int length = change.direction == 1 ? 1380 : 1500;
    EXPECT_EQ(dayIntervals({area}, dayStart, dayEnd),
              (std::vector<MinuteRange>{{length - 240, length}}));
  }
}

TEST(BlockedQueries, FreeRange) {
  const std::vector<MinuteRange> intervals{{0, 120}, {555, 600}, {1320, 1440}};
  struct Case {
    int minute;
    std::optional<FreeRange> expected;
  };
  // A minute inside an interval, its start included, is blocked; an interval's end minute starts
  // the free stretch up to the next interval.
  for (const auto& [minute, expected] : std::vector<Case>{{0, std::nullopt},
                                                          {119, std::nullopt},
                                                          {120, FreeRange{120, 555}},
                                                          {300, FreeRange{120, 555}},
                                                          {555, std::nullopt},
                                                          {600, FreeRange{600, 1320}}}) {
    EXPECT_EQ(freeRange(intervals, minute), expected) << minute;
  }
  EXPECT_EQ(freeRange({}, 700), (FreeRange{0, 1440}));
  // The third argument is the day's length in minutes, so the free stretch reaches 1500.
  EXPECT_EQ(freeRange({{0, 60}}, 1000, 1500), (FreeRange{60, 1500}));
}

TEST(BlockedQueries, EntriesInAreaAreThoseWithTimeInsideAnOccurrence) {
  const auto area =
      testing::series("lunch", localMs(2026, kJune, 1, 12), kHour, RepeatFreq::Weekdays);
  // "before" only meets 12:00, "empty" has zero length, June 6 is a Saturday outside the weekday
  // series, and May 29 is before the series starts, so only two entries count.
  const std::vector<model::Entry> entries{
      entry("before", localMs(2026, kJune, 2, 11), kHour),
      entry("inside", localMs(2026, kJune, 2, 12, 15), 10 * kMinute),
      entry("across", localMs(2026, kJune, 3, 11, 30), kHour),
      entry("empty", localMs(2026, kJune, 4, 12, 30), 0),
      entry("weekend", localMs(2026, kJune, 6, 12), kHour),
      entry("beforeTheSeries", localMs(2026, 5, 29, 12), kHour),
  };
  EXPECT_EQ(idsOf(entriesInArea(area, entries)), (std::vector<std::string>{"inside", "across"}));
  EXPECT_EQ(entryCountInArea(area, model::entryTimesOf(entries)), 2u);
}

TEST(BlockedQueries, AreasOverlappingArea) {
  const auto lunch =
      testing::series("lunch", localMs(2026, kJune, 1, 12), kHour, RepeatFreq::Daily);
  const auto limitedLunch = testing::series("limited", localMs(2026, kJune, 1, 12), kHour,
                                            RepeatFreq::Daily, {}, "2026-06-30");
  struct Case {
    std::string name;
    model::BlockedArea other;
    bool overlaps;
  };
  // The endless daily lunch overlaps any noon one-off in any year; a series at 13:00 only meets it
  // on every day, and an area with the lunch's own id is skipped.
  const std::vector<Case> cases{
      {"one-off in a lunch hour", testing::oneOff("o", localMs(2026, kJune, 5, 12, 30), kHour),
       true},
      {"one-off meeting the lunch hour", testing::oneOff("o", localMs(2026, kJune, 5, 13), kHour),
       false},
      {"one-off before the series", testing::oneOff("o", localMs(2026, 5, 29, 12), kHour), false},
      {"one-off five years later", testing::oneOff("o", localMs(2031, kJune, 5, 12), kHour), true},
      {"a series starting five years later",
       testing::series("s", localMs(2031, 3, 4, 12, 30), kHour, RepeatFreq::Weekly, {6}), true},
      {"a series at another time, both endless",
       testing::series("s", localMs(2000, 1, 3, 13), kHour, RepeatFreq::Daily, {}, "9999-12-31"),
       false},
      {"the same id", testing::oneOff("lunch", localMs(2026, kJune, 5, 12), kHour), false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(areasOverlappingArea(lunch, {test.other}).size(), test.overlaps ? 1U : 0U)
        << test.name;
  }
  // Until 2026-06-30 is inclusive: July 1 is free, while 12:59 on June 30 overlaps that day's last
  // occurrence.
  EXPECT_TRUE(
      areasOverlappingArea(limitedLunch, {testing::oneOff("o", localMs(2026, 7, 1, 12), kHour)})
          .empty());
  EXPECT_EQ(areasOverlappingArea(limitedLunch,
                                 {testing::oneOff("o", localMs(2026, 6, 30, 12, 59), kHour)})
                .size(),
            1U);
}

}  // namespace
}  // namespace tikra::tracking
