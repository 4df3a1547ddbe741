// The timesheet over a small workspace of five entries across three projects: its rows, its
// filters and search, its activity choices, and its CSV file, compared byte for byte with the
// files in fixtures/timesheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/model/normalize.h"
#include "core/tests/blocked_test_support.h"
#include "core/tests/helpers/test_paths.h"
#include "core/tracking/timesheet_csv.h"
#include "core/tracking/timesheet_view.h"

namespace tikra::tracking {
namespace {

using model::Json;
using model::Ms;
using testing::kHour;
using testing::kMinute;
using testing::localMs;

// e3 on Wednesday 3 June, e2 on the 2nd, e6 and e1 on Monday the 1st, e4 late on Sunday 31 May.
Json timesheetDocument() {
  // Builds one entry in the stored JSON shape; the activity is a Json so e2 can pass null.
  const auto entry = [](const char* id, const char* project, Json activity, Ms start, Ms duration,
                        const char* note, bool billable) {
    return Json{{"id", id},
                {"projectId", project},
                {"activityId", std::move(activity)},
                {"startTime", start},
                {"durationMs", duration},
                {"note", note},
                {"billable", billable}};
  };
  // e2 starts 15 s past 14:30 and is invoiced on inv1. Its note begins with "=", as does inv1's
  // number, and the byte-for-byte CSV comparison covers how such cells are written.
  auto e2 = entry("e2", "p2", nullptr, localMs(2026, 6, 2, 14, 30) + 15000, 90 * kMinute,
                  "=SUM(A1)", true);
  e2["invoiced"] = true;
  e2["invoiceId"] = "inv1";
  // e4 lasts 1230000 ms (20.5 minutes) on the archived a3, late on Sunday. It is invoiced under an
  // invoice id that is not in the invoice list, and its note starts with "@" and holds a tab.
  auto e4 = entry("e4", "p1", "a3", localMs(2026, 5, 31, 23, 30), 1230000, "@home\ttab", true);
  e4["invoiced"] = true;
  e4["invoiceId"] = "gone";
  // a2 has no project and is shared, a3 is archived and a4 is not billable. p3 has no customer and
  // no rate, and its name starts with "+". No entry uses inv2.
  return {
      {"activityScope", "mixed"},
      {"customers",
       {{{"id", "c1"}, {"name", "ACME GmbH"}}, {{"id", "c2"}, {"name", "Müller & Söhne"}}}},
      {"projects",
       {{{"id", "p1"}, {"name", "Website"}, {"hourlyRate", 80}, {"customerId", "c1"}},
        {{"id", "p2"}, {"name", "Shop"}, {"hourlyRate", 12.25}, {"customerId", "c2"}},
        {{"id", "p3"}, {"name", "+Intern"}}}},
      {"activities",
       {{{"id", "a1"}, {"projectId", "p1"}, {"name", "Design"}, {"hourlyRate", 100}},
        {{"id", "a2"}, {"projectId", nullptr}, {"name", "Beratung"}},
        {{"id", "a3"}, {"projectId", "p1"}, {"name", "Alt"}, {"archived", true}},
        {{"id", "a4"}, {"projectId", "p2"}, {"name", "Kasse"}, {"billable", false}}}},
      {"invoices",
       {{{"id", "inv1"}, {"number", "=HYPERLINK(1)"}, {"status", "issued"}},
        {{"id", "inv2"}, {"number", "RE-0002"}, {"status", "issued"}}}},
      {"entries",
       {entry("e1", "p1", "a1", localMs(2026, 6, 1, 9), 90 * kMinute,
              "Startseite \"Hero\" überarbeitet", true),
        e2, entry("e3", "p3", "a2", localMs(2026, 6, 3, 8), 45 * kMinute, "", false), e4,
        entry("e6", "p1", "a2", localMs(2026, 6, 1, 11), kHour, "Call with ACME", true)}},
  };
}

// Every test reads the same normalised state. now_ is Wednesday 3 June 12:00, which fixes what
// today, this week and this month mean.
class TimesheetTest : public ::testing::Test {
 protected:
  // Builds rows and the view for one filter and returns the passing entry ids in view order. The
  // whole view is moved out only when a target is given.
  std::vector<std::string> ids(const TimesheetFilter& filter, TimesheetView* out = nullptr,
                               std::string_view language = "en") const {
    const TimesheetRows rows(state_, language);
    auto view = timesheetView(state_, rows, filter, now_, language);
    std::vector<std::string> found;
    for (const auto* entry : view.entries) found.push_back(entry->id);
    if (out) *out = std::move(view);
    return found;
  }

  // Finds the stored entry by id and returns its row; an id not in the state throws, which fails
  // the test.
  TimesheetRow rowOf(const TimesheetRows& rows, const std::string& id) const {
    for (const auto& entry : state_.entries) {
      if (entry.id == id) return rows.row(entry);
    }
    throw std::runtime_error("no entry " + id);
  }

  // The document goes through normalizeState first, so rows see the references that normalisation
  // leaves.
  const model::State state_ = model::normalizeState(timesheetDocument(), 0).state;
  const Ms now_ = localMs(2026, 6, 3, 12);
};

TEST_F(TimesheetTest, RowsNameAndPriceTheEntryAsItsProjectDoes) {
  const TimesheetRows rows(state_, "en");
  const auto e1 = rowOf(rows, "e1");
  EXPECT_EQ(e1.projectName, "Website");
  EXPECT_EQ(e1.customerName(), "ACME GmbH");
  EXPECT_EQ(e1.activityName, "Design");
  // e1 runs 90 min at the project's 80 per hour, though Design has 100: 1.5 × 80 = 120.
  EXPECT_EQ(e1.hourlyRate, 80) << "the project's rate, whatever the activity's";
  EXPECT_DOUBLE_EQ(e1.estimatedNetValue, 120);
  EXPECT_TRUE(e1.hasBillingSetup);

  const auto e2 = rowOf(rows, "e2");
  // e2 has no activity, and its label depends on the language.
  EXPECT_EQ(e2.activity, nullptr);
  EXPECT_EQ(e2.activityName, "No activity");
  EXPECT_EQ(TimesheetRows(state_, "de").row(*e2.entry).activityName, "Keine Tätigkeit");

  // e3 on p3 has no customer and a rate of 0. Its value is 0 because it is not billable, and it
  // has no billing setup.
  const auto e3 = rowOf(rows, "e3");
  EXPECT_EQ(e3.customer, nullptr);
  EXPECT_EQ(e3.customerName(), "");
  EXPECT_EQ(e3.hourlyRate, 0);
  EXPECT_EQ(e3.estimatedNetValue, 0) << "not billable";
  EXPECT_FALSE(e3.hasBillingSetup);

  // A project that is gone (only a document that skipped normalisation can hold one).
  model::Entry orphan = *e1.entry;
  // With its project gone the row reads "Unknown project", and a1 no longer resolves because it
  // belongs to p1.
  orphan.projectId = "gone";
  const auto lost = rows.row(orphan);
  EXPECT_EQ(lost.project, nullptr);
  EXPECT_EQ(lost.projectName, "Unknown project");
  EXPECT_EQ(lost.activity, nullptr) << "a1 belongs to p1, not to the missing project";
  EXPECT_FALSE(lost.hasBillingSetup);
}

TEST_F(TimesheetTest, FiltersAndSearchSelectRowsNewestFirst) {
  // filter starts from Period::All and applies one change. custom clears the period so the first
  // and last day strings apply. searching sets only the text.
  const auto filter = [](auto change) {
    TimesheetFilter f;
    f.period = Period::All;
    change(f);
    return f;
  };
  const auto custom = [&](std::string first, std::string last) {
    return filter([&](TimesheetFilter& f) {
      f.period.reset();
      f.firstDay = std::move(first);
      f.lastDay = std::move(last);
    });
  };
  const auto searching = [&](std::string text) {
    return filter([&](TimesheetFilter& f) { f.search = std::move(text); });
  };
  using Ids = std::vector<std::string>;
  struct Case {
    const char* label;
    TimesheetFilter filter;
    Ids expected;
  };
  // Rows come newest first: e3 (3 June), e2 (2 June), e6 (1 June 11:00), e1 (1 June 09:00), e4 (31
  // May), and the monthly default drops e4. An invalid or earlier last day leaves the first day
  // alone, while an invalid first day (30 February) removes the limit. "none" means a project
  // without customer, or no activity.
  const Case cases[] = {
      {"this month (the default)", TimesheetFilter{}, {"e3", "e2", "e6", "e1"}},
      {"everything", filter([](auto&) {}), {"e3", "e2", "e6", "e1", "e4"}},
      {"today", filter([](auto& f) { f.period = Period::Today; }), {"e3"}},
      {"this week, Monday to Sunday",
       filter([](auto& f) { f.period = Period::Week; }),
       {"e3", "e2", "e6", "e1"}},
      {"custom days, both included", custom("2026-05-31", "2026-06-01"), {"e6", "e1", "e4"}},
      {"a last day before the first: the first alone", custom("2026-06-02", "2026-05-01"), {"e2"}},
      {"no real last day: the first alone", custom("2026-06-01", ""), {"e6", "e1"}},
      {"no real first day: no limit",
       custom("2026-02-30", "2026-06-01"),
       {"e3", "e2", "e6", "e1", "e4"}},
      {"a project", filter([](auto& f) { f.project = "p1"; }), {"e6", "e1", "e4"}},
      {"projects without customer", filter([](auto& f) { f.customer = "none"; }), {"e3"}},
      {"a customer", filter([](auto& f) { f.customer = "c2"; }), {"e2"}},
      {"no activity", filter([](auto& f) { f.activity = "none"; }), {"e2"}},
      {"a shared activity", filter([](auto& f) { f.activity = "a2"; }), {"e3", "e6"}},
      {"an activity no longer offered counts as all",
       filter([](auto& f) { f.activity = "x"; }),
       {"e3", "e2", "e6", "e1", "e4"}},
      {"open", filter([](auto& f) { f.status = StatusFilter::Open; }), {"e3", "e6", "e1"}},
      {"invoiced", filter([](auto& f) { f.status = StatusFilter::Invoiced; }), {"e2", "e4"}},
      {"a customer's name in another case", searching("acme"), {"e6", "e1", "e4"}},
      {"umlauts folded away", searching("MULLER"), {"e2"}},
      {"an umlaut in the search, trimmed", searching("  söhne "), {"e2"}},
      {"a note, accents either way", searching("uberarb"), {"e1"}},
      {"across activity and project", searching("design website"), {"e1"}},
      {"from the note into the activity", searching("arbeitet design"), {"e1"}},
      {"note and activity are apart by a space", searching("arbeitetdesign"), {}},
      {"filters together",
       filter([](auto& f) {
         // p1 and invoiced leave e4 alone (e2 is invoiced but on p2), and "HOME" matches its
         // "@home" note in another case.
         f.project = "p1";
         f.status = StatusFilter::Invoiced;
         f.search = "HOME";
       }),
       {"e4"}},
      {"nothing found", searching("zzz"), {}},
  };
  // Each case compares the ids and their order.
  for (const auto& c : cases) EXPECT_EQ(ids(c.filter), c.expected) << c.label;
}

TEST_F(TimesheetTest, SumsCountWhatPassesAndWhatCanBeSelected) {
  TimesheetFilter filter;
  filter.period = Period::All;
  TimesheetView view;
  ids(filter, &view);
  // Sum over all five: 90 + 90 + 45 + 60 minutes is 17,100,000 ms, plus 1,230,000 gives
  // 18,330,000. Only entries not invoiced can be selected: e1, e3 and e6.
  EXPECT_EQ(view.totalMs, 90 * kMinute * 2 + 45 * kMinute + 1230000 + kHour);
  EXPECT_EQ(view.selectable, 3u) << "e2 and e4 are invoiced";
  filter.search = "zzz";
  ids(filter, &view);
  EXPECT_EQ(view.totalMs, 0);
  EXPECT_EQ(view.selectable, 0u);
  // With nothing found, the activity filter still reads "all".
  EXPECT_EQ(view.activityFilter, "all");
}

TEST_F(TimesheetTest, ActivityChoicesFollowTheProjectFilter) {
  const auto choices = [&](const char* project, std::string_view language) {
    TimesheetFilter filter;
    filter.project = project;
    TimesheetView view;
    ids(filter, &view, language);
    std::vector<std::string> labels;
    for (const auto& c : view.activityChoices)
      labels.push_back(c.activity->name + " · " + c.projectName);
    return labels;
  };
  // Active before archived, then by project name, then by name.
  EXPECT_EQ(choices("all", "en"), (std::vector<std::string>{"Beratung · Shared", "Kasse · Shop",
                                                            "Design · Website", "Alt · Website"}));
  EXPECT_EQ(choices("all", "de"), (std::vector<std::string>{"Beratung · Gemeinsam", "Kasse · Shop",
                                                            "Design · Website", "Alt · Website"}));
  // For p2 only the shared a2 and p2's own a4 are offered.
  EXPECT_EQ(choices("p2", "en"), (std::vector<std::string>{"Beratung · Shared", "Kasse · Shop"}));

  // a1 belongs to p1, so under project p2 the asked activity is dropped and the filter falls back
  // to all.
  TimesheetFilter filter;
  filter.project = "p2";
  filter.activity = "a1";
  TimesheetView view;
  ids(filter, &view);
  EXPECT_EQ(view.activityFilter, "all") << "Design belongs to Website, not offered for Shop";
}

// Reads a fixture file as raw bytes. A missing file yields an empty string, which the CSV test
// rejects before comparing.
std::string fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(tikra::testing::fixturesDir()) / "timesheet" / name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TimesheetTest, TheCsvFileIsTheSameByteForByte) {
  TimesheetFilter filter;
  filter.period = Period::All;
  // In each language the CSV of all five entries, in view order, must equal its fixture exactly.
  for (const std::string language : {"en", "de"}) {
    const TimesheetRows rows(state_, language);
    const auto view = timesheetView(state_, rows, filter, now_, language);
    const auto expected = fixture("timesheet." + language + ".csv");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(timesheetCsv(state_, rows, view.entries, language), expected) << language;
  }
  // The file name takes the local date of the given time: one ms before Thursday 4 June still
  // names 3 June.
  EXPECT_EQ(timesheetCsvName(now_), "tikranext-timesheet-2026-06-03.csv");
  EXPECT_EQ(timesheetCsvName(localMs(2026, 6, 4) - 1), "tikranext-timesheet-2026-06-03.csv");
}

}  // namespace
}  // namespace tikra::tracking
