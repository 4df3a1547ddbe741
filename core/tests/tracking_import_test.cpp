/*
 * Tests import in two stages: readImport parses text in one of four formats into a batch of
 * records, and importEntries applies a batch to the workspace, creating missing projects,
 * activities and customers, skipping duplicates, and possibly starting the timer. Every fixture
 * holds the same two records in a different layout, so one table of expected values checks every
 * parser, and the same records imported again in another format count as duplicates. Broken input
 * is refused with a UserError whose key, and where given whose line, the tests check. A refused
 * record stores nothing from the file, and a dry run only counts.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "core/tests/tracking_test_support.h"
#include "core/tracking/import_entries.h"
#include "core/tracking/import_formats.h"

namespace tikra::tracking {
namespace {

using model::Ms;
using testing::kHour;
using testing::kMinute;
using testing::localMs;

// How `timew export` writes an instant: UTC, "20240115T080000Z".
std::string timewTime(Ms ms) {
  // Dividing the milliseconds drops any fraction of a second; gmtime_r fills the broken-down UTC
  // time.
  const std::time_t seconds = ms / 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // The format yields 16 characters plus the terminator, which fits in 20.
  char text[20];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Two records every fixture holds: one on the workspace's "Website" with its activity "a", one
// on a project, activity and customer the workspace does not have yet.
const Ms kFirstStart = localMs(2024, 1, 15, 9);
// Both starts are local times, so they must survive the round trip through UTC strings and back to
// the zone.
const Ms kSecondStart = localMs(2024, 1, 16, 13, 30);

std::string timewFixture() {
  return "[\n{\"id\":2,\"start\":\"" + timewTime(kFirstStart) + "\",\"end\":\"" +
         timewTime(kFirstStart + 90 * kMinute) +
         "\",\"tags\":[\"Website\",\"a\"],\"annotation\":\"Header\"},\n{\"id\":1,\"start\":\"" +
         timewTime(kSecondStart) + "\",\"end\":\"" + timewTime(kSecondStart + 45 * kMinute) +
         "\",\"tags\":[\"intranet-tag\"],\"annotation\":\"Mockups\"}\n]\n";
}

// A header row, then one row per record with start and end dates and times; the second row's "No"
// must make it non-billable.
const char* kToggl =
    "User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End "
    "time,Duration,Tags,Amount ()\n"
    "Ann,ann@example.org,,Website,a,Header,Yes,2024-01-15,09:00:00,2024-01-15,10:30:00,01:30:00,,\n"
    "Ann,ann@example.org,ACME,Intranet,Design,Mockups,No,2024-01-16,13:30:00,2024-01-16,14:15:00,"
    "00:45:00,,\n";

// Every field is quoted, dates are month first and times are 12-hour, so 01:30:00 PM has to read
// as 13:30.
const char* kClockify =
    "Project,Client,Description,Task,User,Group,Email,Tags,Billable,Start Date,Start Time,End "
    "Date,End Time,Duration (h),Duration (decimal),Billable Rate (EUR),Billable Amount (EUR)\n"
    "\"Website\",\"\",\"Header\",\"a\",\"Ann\",\"\",\"ann@example.org\",\"\",\"Yes\",\"01/15/"
    "2024\","
    "\"09:00:00 AM\",\"01/15/2024\",\"10:30:00 AM\",\"01:30:00\",\"1.50\",\"0.00\",\"0.00\"\n"
    "\"Intranet\",\"ACME\",\"Mockups\",\"Design\",\"Ann\",\"\",\"ann@example.org\",\"\",\"No\","
    "\"01/16/2024\",\"01:30:00 PM\",\"01/16/2024\",\"02:15:00 PM\",\"00:45:00\",\"0.75\",\"0.00\","
    "\"0.00\"\n";

// A spreadsheet's own export: other headers, semicolons, durations instead of ends.
const char* kGeneric =
    "Projekt;Beginn;Dauer;Notiz;Kunde;Tätigkeit\n"
    "Website;2024-01-15 09:00;1:30;Header;;a\n"
    "Intranet;2024-01-16T13:30;45m;Mockups;ACME;Design\n";

// The tag map serves records that carry only a tag; the column map names the generic file's
// headers for each field.
ImportOptions options() {
  ImportOptions chosen;
  chosen.tags["intranet-tag"] = {"Intranet", "Design"};
  chosen.columns = {{"project", "Projekt"}, {"start", "Beginn"},   {"duration", "Dauer"},
                    {"note", "Notiz"},      {"customer", "Kunde"}, {"activity", "Tätigkeit"}};
  return chosen;
}

struct Expected {
  std::string project, activity, customer, note;
  Ms start, duration;
};

TEST(ImportFormats, EachFormatReadsTheSameRecords) {
  const Expected expected[] = {
      {"Website", "a", "", "Header", kFirstStart, 90 * kMinute},
      {"Intranet", "Design", "ACME", "Mockups", kSecondStart, 45 * kMinute}};
  // Only the fixture from timewFixture lacks a customer, so its customer is expected empty.
  const struct {
    ImportFormat format;
    std::string text;
    bool hasCustomer;
  } cases[] = {{ImportFormat::Timew, timewFixture(), false},
               {ImportFormat::Toggl, kToggl, true},
               {ImportFormat::Clockify, kClockify, true},
               {ImportFormat::Csv, kGeneric, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    const auto batch = readImport(c.format, c.text, options());
    ASSERT_EQ(batch.entries.size(), 2u);
    EXPECT_FALSE(batch.timer);
    for (std::size_t i = 0; i < 2; ++i) {
      const auto& got = batch.entries[i];
      const auto& want = expected[i];
      EXPECT_EQ(got.project, want.project);
      EXPECT_EQ(got.activity, want.activity);
      EXPECT_EQ(got.customer, c.hasCustomer ? want.customer : "");
      EXPECT_EQ(got.note, want.note);
      EXPECT_EQ(got.start, want.start);
      EXPECT_EQ(got.durationMs, want.duration);
    }
  }
  // With empty options the billable column is still read.
  EXPECT_EQ(readImport(ImportFormat::Toggl, kToggl, {}).entries[1].billable, false);
}

TEST(ImportFormats, BrokenFilesAreRefusedWithTheirLine) {
  const struct {
    ImportFormat format;
    std::string text;
    std::string key;
    int line;
  } cases[] = {
      {ImportFormat::Timew, timewFixture().substr(0, 60), "import.errors.wrongFormat", 0},
      {ImportFormat::Timew, "{\"start\":\"20240101T080000Z\"}", "import.errors.wrongFormat", 0},
      {ImportFormat::Timew, "[\n{\"start\":\"2024-01-01 08:00\",\"tags\":[\"x\"]}\n]",
       "import.errors.badRecord", 2},
      {ImportFormat::Timew, "[\n{\"start\":\"20240101T080000Z\",\"end\":\"20240101T090000Z\"}\n]",
       "import.errors.noProject", 2},
      {ImportFormat::Toggl, kGeneric, "import.errors.wrongFormat", 0},
      {ImportFormat::Clockify, "Project,Client\nWebsite,ACME\n", "import.errors.wrongFormat", 0},
      {ImportFormat::Csv, "project,start,duration\nWeb,2024-01-15 09:00,1h\nWeb,someday,1h\n",
       "import.errors.badRecord", 3},
      {ImportFormat::Csv, "project,start,duration\nWeb,2024-01-15 09:00,soon\n",
       "import.errors.badRecord", 2},
      {ImportFormat::Csv, "project,start,duration\n=HYPERLINK(\"x\"),2024-01-15 09:00,1h\n",
       "import.errors.formulaCell", 2},
      {ImportFormat::Csv, "project,start,duration,note\nWeb,2024-01-15 09:00,1h,@SUM(A1)\n",
       "import.errors.formulaCell", 2},
      {ImportFormat::Csv, "project,start,duration\nWeb,2024-01-15 09:00,\"1h\n",
       "import.errors.unclosedQuote", 2},
      {ImportFormat::Csv, "project,when\nWeb,2024-01-15 09:00\n", "import.errors.wrongFormat", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      readImport(c.format, c.text, {});
      ADD_FAILURE() << "read, expected " << c.key;
    } catch (const UserError& e) {
      EXPECT_EQ(e.key(), c.key);
      // Only cases with a positive expected line check the param.
      if (c.line > 0) {
        EXPECT_EQ(e.params()["line"], c.line);
      }
    }
  }
  // A note that begins with a dash or a signed number is text, not a formula.
  EXPECT_EQ(readImport(ImportFormat::Csv,
                       "project,start,duration,note\nWeb,2024-01-15 09:00,1h,- fixed\n", {})
                .entries[0]
                .note,
            "- fixed");
}

class ImportTest : public testing::TrackingTest {
 protected:
  ImportReport import(const std::string& text, bool dryRun = false,
                      ImportFormat format = ImportFormat::Toggl) {
    // Reads with the shared options and applies in English; the notice is dropped and only the
    // report kept.
    return importEntries(ctx(), readImport(format, text, options()), "en", dryRun).value;
  }
  static void expectReport(const ImportReport& report, int entries, int duplicates, int projects,
                           int activities, int customers) {
    EXPECT_EQ(report.entries, entries);
    EXPECT_EQ(report.duplicates, duplicates);
    EXPECT_EQ(report.projects, projects);
    EXPECT_EQ(report.activities, activities);
    EXPECT_EQ(report.customers, customers);
  }
};

TEST_F(ImportTest, StoresEverythingOnceAndSkipsDuplicates) {
  // Website and a match the existing p and a, so only Intranet, Design and ACME are new: one each.
  expectReport(import(kToggl), 2, 0, 1, 1, 1);
  const auto after = state();
  ASSERT_EQ(after.entries.size(), 2u);
  const auto& intranet = after.projects.back();
  EXPECT_EQ(intranet.name, "Intranet");
  ASSERT_TRUE(intranet.customerId);
  EXPECT_EQ(after.customers.back().name, "ACME");
  EXPECT_EQ(*intranet.customerId, after.customers.back().id);
  // The workspace's scope is `project`: the new activity is the new project's own.
  EXPECT_EQ(after.activities.back().projectId, intranet.id);
  EXPECT_EQ(after.entries[0].activityId, "a");
  EXPECT_EQ(after.entries[0].projectId, "p");
  EXPECT_FALSE(after.entries[1].billable);
  EXPECT_EQ(heard("entry:created").size(), 2u);

  // The same file again, and the same entries in another format, add nothing.
  expectReport(import(kToggl), 0, 2, 0, 0, 0);
  expectReport(import(kGeneric, false, ImportFormat::Csv), 0, 2, 0, 0, 0);
  EXPECT_EQ(state().entries.size(), 2u);
}

TEST_F(ImportTest, DryRunCountsAndStoresNothing) {
  const auto before = model::serializeState(state());
  // A dry run reports the same counts as a real run, yet the state and the events stay untouched.
  expectReport(import(kToggl, true), 2, 0, 1, 1, 1);
  EXPECT_EQ(model::serializeState(state()), before);
  EXPECT_TRUE(heard("entry:created").empty());
}

TEST_F(ImportTest, ARefusedRecordStoresNoneOfTheFile) {
  model::BlockedArea area;
  area.id = "lunch";
  // The area starts at 14:00 and lasts an hour, overlapping the second record's 13:30–14:15.
  area.startTime = kSecondStart + 30 * kMinute;
  area.durationMs = kHour;
  put(area);
  const auto before = model::serializeState(state());
  try {
    import(kToggl);
    ADD_FAILURE() << "an entry on a blocked area was imported";
  } catch (const UserError& e) {
    EXPECT_EQ(e.key(), "import.errors.recordRefused");
    EXPECT_EQ(e.params()["line"], 3);
  }
  EXPECT_EQ(model::serializeState(state()), before);
}

TEST_F(ImportTest, AnOpenIntervalBecomesTheRunningTimerOnce) {
  clock_ = localMs(2024, 1, 17, 12);
  // The first record has no end and becomes the timer; the second starts and ends at 09:00, and an
  // entry of no time is counted as too short instead.
  const auto open = "[\n{\"id\":1,\"start\":\"" + timewTime(localMs(2024, 1, 17, 10)) +
                    "\",\"tags\":[\"Shop\"],\"annotation\":\"Checkout\"},\n{\"id\":2,\"start\":\"" +
                    timewTime(localMs(2024, 1, 17, 9)) + "\",\"end\":\"" +
                    timewTime(localMs(2024, 1, 17, 9)) + "\",\"tags\":[\"Shop\"]}\n]";
  const auto first = import(open, false, ImportFormat::Timew);
  EXPECT_TRUE(first.timerStarted);
  EXPECT_EQ(first.tooShort, 1);  // no stop ever stores an entry of no time
  const auto timer = state().activeTimer;
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->projectId, "q");
  EXPECT_EQ(timer->startedAt, localMs(2024, 1, 17, 10));
  EXPECT_EQ(timer->note, "Checkout");

  // The same open interval imported again is a duplicate and starts no second timer.
  const auto again = import(open, false, ImportFormat::Timew);
  EXPECT_FALSE(again.timerStarted);
  EXPECT_EQ(again.duplicates, 1);
  const auto other = "[\n{\"id\":1,\"start\":\"" + timewTime(localMs(2024, 1, 17, 11)) +
                     "\",\"tags\":[\"Shop\"]}\n]";
  // A different open interval while the timer runs is refused.
  expectRefused([&] { import(other, false, ImportFormat::Timew); }, "errors.timerAlreadyRunning");
}

}  // namespace
}  // namespace tikra::tracking
