/*
 * Drives the calendar commands through the test host's page. Entries and blocked areas are stored
 * with entry_add and blocked_area_add, then calendar_range, calendar_year and calendar_locate read
 * them back as a laid-out week, year totals and a located start. The fixture registers the
 * calendar commands on the host's dispatcher with the host's clock, so the helpers and the
 * commands under test share one store. The second test duplicates, draws and fits entries around a
 * blocked lunch hour, and checks that malformed arguments answer with an error string.
 */
#include "host/commands/calendar_commands.h"

#include <gtest/gtest.h>

#include "host/tests/tracking_test_host.h"

namespace tikra::testing {
namespace {

using bridge::Json;

// One hour in milliseconds, the unit of every start time and duration here.
constexpr model::Ms kCalendarHour = 3600000;
// Tuesday 2 June 2026, 09:00 in Berlin (the host tests run under Europe/Berlin).
constexpr model::Ms kTuesdayNine = 1780383600000;

class CalendarCommandsTest : public TrackingTestHost {
 protected:
  // The clock stands eight hours after Tuesday 09:00, at 17:00 the same day, so every entry these
  // tests add starts before the current time.
  CalendarCommandsTest() : TrackingTestHost(kTuesdayNine + 8 * kCalendarHour) {
    commands::registerCalendarCommands(*dispatcher, *sessions, hooks, clock());
  }

  // Adds an entry on project "p" and returns the id that the answer carries under entry.id.
  std::string add(model::Ms start, model::Ms duration) {
    return value(
        *page, "entry_add",
        {{"projectId", "p"}, {"startTime", start}, {"durationMs", duration}})["entry"]["id"];
  }

  // Shows the week from Monday 1 June 2026 over all customers and projects, so index 1 in its days
  // is Tuesday 2 June.
  Json week() {
    return value(
        *page, "calendar_range",
        {{"from", "2026-06-01"}, {"days", 7}, {"customerId", "all"}, {"projectId", "all"}});
  }
};

TEST_F(CalendarCommandsTest, AWeekShowsEachDaysPiecesAndTotals) {
  const auto first = add(kTuesdayNine, kCalendarHour);
  add(kTuesdayNine + kCalendarHour / 2, kCalendarHour);
  value(*page, "blocked_area_add",
        {{"area",
          {{"startTime", kTuesdayNine + 3 * kCalendarHour},
           {"durationMs", kCalendarHour},
           {"label", "Lunch"}}}});

  const auto shown = week();
  ASSERT_EQ(shown["days"].size(), 7u);
  const auto& tuesday = shown["days"][1];
  EXPECT_EQ(tuesday["date"], "2026-06-02");
  // The entries run 09:00–10:00 and 09:30–10:30. They overlap by half an hour, but each still
  // counts its full hour, so the total is 2 hours, and the blocked lunch adds nothing.
  EXPECT_EQ(tuesday["totalMs"], 2 * kCalendarHour);
  EXPECT_EQ(shown["totalMs"], 2 * kCalendarHour);
  ASSERT_EQ(tuesday["entries"].size(), 2u);
  // Tops and bottoms are minutes since midnight: 09:00 is 9 × 60 = 540 and 10:00 is 600.
  EXPECT_EQ(tuesday["entries"][0]["top"], 540.0);
  EXPECT_EQ(tuesday["entries"][0]["bottom"], 600.0);
  // The second entry starts inside the first, so the two sit side by side and it takes lane 1 of
  // 2.
  EXPECT_EQ(tuesday["entries"][1]["lane"], 1);
  EXPECT_EQ(tuesday["entries"][1]["lanes"], 2);
  // A day's piece points into the week's entry list by the index in item.
  EXPECT_EQ(shown["entries"][tuesday["entries"][0]["item"].get<int>()]["id"], first);
  ASSERT_EQ(tuesday["blocked"].size(), 1u);
  // Lunch at 12:00 sits at 12 × 60 = 720 minutes.
  EXPECT_EQ(tuesday["blocked"][0]["top"], 720.0);
  EXPECT_EQ(shown["occurrences"][0]["label"], "Lunch");
  EXPECT_EQ(shown["areas"].size(), 1u);
  EXPECT_EQ(tuesday["clock"], (Json{{0.0, 0.0}, {1440.0, 1440.0}}));

  const auto year =
      value(*page, "calendar_year", {{"year", 2026}, {"customerId", "all"}, {"projectId", "all"}});
  // Only days with recorded time are listed, each with its per-project share.
  EXPECT_EQ(year["days"],
            (Json{{{"date", "2026-06-02"},
                   {"totalMs", 2 * kCalendarHour},
                   {"projects", {{{"projectId", "p"}, {"ms", 2 * kCalendarHour}}}}}}));
  // The unknown id "gone" does not stop the existing entry from being located.
  EXPECT_EQ(value(*page, "calendar_locate", {{"entryIds", {"gone", first}}})["startTime"],
            kTuesdayNine);
}

TEST_F(CalendarCommandsTest, DuplicatingDrawingAndFittingGoThroughTheStore) {
  const auto source = add(kTuesdayNine + 2 * kCalendarHour, kCalendarHour);  // 11:00–12:00
  value(*page, "blocked_area_add",
        {{"area",
          {{"startTime", kTuesdayNine + 3 * kCalendarHour},
           {"durationMs", kCalendarHour},
           {"label", "Lunch"}}}});
  // With place "next", the copy would start at 12:00, inside the lunch hour, so it starts at 13:00
  // instead.
  const auto copy = value(*page, "entry_duplicate", {{"entryId", source}, {"place", "next"}});
  EXPECT_EQ(copy["entry"]["startTime"], kTuesdayNine + 4 * kCalendarHour) << "past the lunch break";

  // Drawn from 09:00 for three hours, the entry ends at 12:00 and covers the source's 11:00–12:00.
  const auto drawn =
      value(*page, "entry_draw",
            {{"projectId", "p"}, {"startTime", kTuesdayNine}, {"durationMs", 3 * kCalendarHour}});
  const std::string drawnId = drawn["entry"]["id"];
  EXPECT_EQ(value(*page, "entry_fit_plan", {{"entryId", source}}),
            (Json{{"shortened", 1}, {"split", 0}, {"removed", 0}, {"locked", 0}}))
      << "the drawn entry ends where the source ends: it is shortened";
  // Drawing onto the lunch hour is refused, and the answer carries a translation key.
  EXPECT_EQ(error(*page, "entry_draw",
                  {{"projectId", "p"},
                   {"startTime", kTuesdayNine + 3 * kCalendarHour},
                   {"durationMs", kCalendarHour}})["error"],
            "errors.entryOnBlockedArea");

  // The drawn entry is cut back to 09:00–11:00. Two hours plus the source's hour plus the copy's
  // hour at 13:00 make the Tuesday total of 4 hours.
  const auto fitted = value(*page, "entry_fit", {{"entryId", source}});
  EXPECT_EQ(fitted["updated"], Json::array({drawnId}));
  EXPECT_EQ(fitted["notice"]["key"], "weekCalendar.fit.done");
  EXPECT_EQ(fitted["notice"]["params"]["details"], "1 shortened");
  EXPECT_EQ(week()["days"][1]["totalMs"], 4 * kCalendarHour);

  // Each of these arguments is refused: a 43-day range, a date not written as year-month-day, year
  // 0, and the place "later".
  for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
           {"calendar_range",
            {{"from", "2026-06-01"}, {"days", 43}, {"customerId", "all"}, {"projectId", "all"}}},
           {"calendar_range",
            {{"from", "1.6.2026"}, {"days", 7}, {"customerId", "all"}, {"projectId", "all"}}},
           {"calendar_year", {{"year", 0}, {"customerId", "all"}, {"projectId", "all"}}},
           {"entry_duplicate", {{"entryId", source}, {"place", "later"}}},
       }) {
    EXPECT_TRUE(error(*page, command, args).is_string()) << command << " " << args.dump();
  }
}

}  // namespace
}  // namespace tikra::testing
