/*
 * Tests the text readers behind typed input: duration strings, period names turned into spans of
 * local days, name lookup that folds case and accents, and a CSV reader. Each test runs a table of
 * inputs against its expected result and tags any failure with the input.
 */
#include <gtest/gtest.h>

#include "core/masterdata/name_lookup.h"
#include "core/tests/blocked_test_support.h"
#include "core/tracking/duration_text.h"
#include "core/tracking/local_time.h"
#include "core/tracking/period_names.h"
#include "core/util/csv_reader.h"
#include "core/util/user_error.h"

namespace tikra::tracking {
namespace {

using testing::kHour;
using testing::kMinute;
using testing::localMs;

// The same cases the page's field reads (ui/src/tracking/duration_input.test.ts).
TEST(DurationText, ReadsTheDurationGrammar) {
  const struct {
    const char* text;
    std::optional<model::Ms> ms;
  } cases[] = {
      {"2:30", 2 * kHour + 30 * kMinute},
      {" 0:01:13 ", 73000},
      {"2h 30m", 2 * kHour + 30 * kMinute},
      {"1,5h", 90 * kMinute},
      {"90M", 90 * kMinute},
      {"1.5", 90 * kMinute},
      {"90", 90 * kMinute},
      {"0", std::nullopt},
      {"0:00", std::nullopt},
      {"2:60", std::nullopt},
      {"-1", std::nullopt},
      {"h", std::nullopt},
      {"", std::nullopt},
      {"soon", std::nullopt},
  };
  // A bare 90 reads as 90 minutes, but a bare 1.5 as 1.5 hours. h:mm:ss is read to the second, 73
  // s here. Zero, negative values and a minute field of 60 are rejected.
  for (const auto& c : cases) EXPECT_EQ(parseDurationText(c.text), c.ms) << c.text;
}

TEST(PeriodNames, NameWholeLocalDays) {
  const auto now = localMs(2024, 3, 6, 15);  // a Wednesday
  const struct {
    const char* text;
    model::Ms from;
    model::Ms to;
  } cases[] = {
      {"today", localMs(2024, 3, 6), localMs(2024, 3, 7)},
      {"yesterday", localMs(2024, 3, 5), localMs(2024, 3, 6)},
      {"week", localMs(2024, 3, 4), localMs(2024, 3, 11)},
      {"last-week", localMs(2024, 2, 26), localMs(2024, 3, 4)},
      {"month", localMs(2024, 3, 1), localMs(2024, 4, 1)},
      {"last-month", localMs(2024, 2, 1), localMs(2024, 3, 1)},
      {"2024-03-31", localMs(2024, 3, 31), localMs(2024, 4, 1)},  // a clock change day
      {"2023-12", localMs(2023, 12, 1), localMs(2024, 1, 1)},
      {"2024-W01", localMs(2024, 1, 1), localMs(2024, 1, 8)},
      {"2020-W53", localMs(2020, 12, 28), localMs(2021, 1, 4)},
  };
  // Each span runs from local midnight to the midnight after the period. Weeks start on Monday, so
  // Wednesday 6 March 2024 lies in 4 to 11 March, and ISO week 1 of 2024 starts on 1 January.
  for (const auto& c : cases) {
    const auto span = namedDays(c.text, now);
    ASSERT_TRUE(span) << c.text;
    EXPECT_EQ(span->from, c.from) << c.text;
    EXPECT_EQ(span->to, c.to) << c.text;
  }
  // 2020 has 53 ISO weeks, 2021 only 52.
  for (const char* text : {"2024-02-30", "2024-13", "2024-W00", "2021-W53", "tomorrowish", ""}) {
    // Impossible days, months and weeks are rejected, not rolled over into the next ones.
    EXPECT_FALSE(namedDays(text, now)) << text;
  }
}

TEST(NameLookup, FoldsAndPrefersTheEqualName) {
  const std::vector<std::string> names = {"Website", "Website Relaunch", "Müller GmbH", "Shop"};
  const struct {
    const char* query;
    std::vector<std::size_t> found;
  } cases[] = {
      {"website", {0}},      // equal beats containing
      {"web", {0, 1}},       // ambiguous
      {"MULLER", {2}},       // accents and case ignored
      {"  relaunch ", {1}},  // trimmed
      {"nothing", {}},      {"", {}},
  };
  // Results are indices into names. A name equal to the query wins over names that merely contain
  // it.
  for (const auto& c : cases) EXPECT_EQ(masterdata::matchNames(c.query, names), c.found) << c.query;
  try {
    masterdata::requireOneName("web", names, "errors.projectNotFound");
    FAIL() << "an ambiguous name was taken";
  } catch (const UserError& e) {
    EXPECT_EQ(e.key(), "errors.nameAmbiguous");
    // The candidates are the matched names, joined by a comma and a space.
    EXPECT_EQ(e.params()["candidates"], "Website, Website Relaunch");
  }
  EXPECT_THROW(masterdata::requireOneName("x", names, "errors.projectNotFound"), UserError);
}

TEST(CsvReader, ReadsQuotesSeparatorsAndLineBreaks) {
  // Semicolon-separated, with CRLF and LF line breaks, a doubled quote inside quotes, a blank line
  // and a quoted line break. The leading bytes do not reach the first header name.
  const auto table =
      readCsv("\xEF\xBB\xBFProject;Note\r\n\"A;B\";\"say \"\"hi\"\"\"\r\n\r\nC;\"two\nlines\"\nD;");
  EXPECT_EQ(table.header, (std::vector<std::string>{"Project", "Note"}));
  ASSERT_EQ(table.records.size(), 3u);
  EXPECT_EQ(table.records[0].fields, (std::vector<std::string>{"A;B", "say \"hi\""}));
  EXPECT_EQ(table.records[1].fields, (std::vector<std::string>{"C", "two\nlines"}));
  EXPECT_EQ(table.records[1].line, 4);
  EXPECT_EQ(table.records[2].fields, (std::vector<std::string>{"D", ""}));
  EXPECT_EQ(table.records[2].line, 6);
  EXPECT_EQ(table.unclosedQuoteLine, 0);
  // An open quote reports the line where it opened, and 0 means every quote was closed.
  EXPECT_EQ(readCsv("a,b\n1,\"open\n2,3\n").unclosedQuoteLine, 2);
}

}  // namespace
}  // namespace tikra::tracking
