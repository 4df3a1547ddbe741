// Statistics over a small workspace of June 2026 ("now" is 15 June, noon): key figures, top lists
// and warnings for a few filters, and the trend's buckets for spans around the clock changes of
// both zones the suite runs in.
#include <gtest/gtest.h>

#include "core/model/normalize.h"
#include "core/tests/blocked_test_support.h"
#include "core/tracking/local_time.h"
#include "core/tracking/statistics.h"

namespace tikra::tracking {
namespace {

using model::Json;
using model::Ms;
using testing::kHour;
using testing::kMinute;
using testing::localMs;

// Builds one raw entry as the loader reads it. Only when an invoice id is given is the entry
// marked invoiced, so e2 is the single invoiced hour of the month.
Json entry(const char* id, const char* project, Json activity, Ms start, Ms duration,
           bool billable = true, const char* invoiceId = nullptr) {
  Json e = {{"id", id},           {"projectId", project},   {"activityId", std::move(activity)},
            {"startTime", start}, {"durationMs", duration}, {"billable", billable}};
  if (invoiceId) {
    e["invoiced"] = true;
    e["invoiceId"] = invoiceId;
  }
  return e;
}

// Builds a raw invoice that carries a copy of its customer object. The status defaults to issued,
// and net is what the invoiced figures and the trend's revenue add up.
Json invoice(const char* id, const char* project, Json customer, Ms issued, double net,
             const char* status = "issued") {
  return {{"id", id},
          {"number", id},
          {"projectId", project},
          {"customer", customer},
          {"issueDate", issued},
          {"netTotal", net},
          {"status", status}};
}

// p1 has a rate and a customer, p2 a customer but no rate, p3 a rate but no customer.
Json juneDocument() {
  const Json acme = {{"id", "c1"}, {"name", "ACME"}};
  const Json beta = {{"id", "c2"}, {"name", "Beta"}};
  // e6 (20 May) and inv4 (2 May) lie outside June, the default span. Only Period::All counts them,
  // adding e6's 5 h and inv4's 999. e7's duration is negative, so it counts as a row but adds no
  // time.
  return {
      {"activityScope", "mixed"},
      {"customers", {acme, beta}},
      {"projects",
       {{{"id", "p1"}, {"name", "Website"}, {"hourlyRate", 80}, {"customerId", "c1"}},
        {{"id", "p2"}, {"name", "Shop"}, {"customerId", "c2"}},
        {{"id", "p3"}, {"name", "Intern"}, {"hourlyRate", 50}}}},
      {"activities",
       {{{"id", "a1"}, {"projectId", "p1"}, {"name", "Design"}},
        {{"id", "a2"}, {"projectId", nullptr}, {"name", "Meeting"}}}},
      {"entries",
       {entry("e1", "p1", "a1", localMs(2026, 6, 2, 9), 2 * kHour),
        entry("e2", "p1", nullptr, localMs(2026, 6, 3, 9), kHour, true, "inv1"),
        entry("e3", "p2", "a2", localMs(2026, 6, 4, 9), 3 * kHour),
        entry("e4", "p3", nullptr, localMs(2026, 6, 5, 9), 90 * kMinute),
        entry("e5", "p1", "a1", localMs(2026, 6, 6, 9), kHour, false),
        entry("e6", "p1", "a1", localMs(2026, 5, 20, 9), 5 * kHour),
        entry("e7", "p2", nullptr, localMs(2026, 6, 7, 9), -kHour)}},
      {"invoices",
       {invoice("inv1", "p1", acme, localMs(2026, 6, 3, 10), 80),
        invoice("inv2", "p1", acme, localMs(2026, 6, 4, 10), 500, "canceled"),
        invoice("inv3", "p2", beta, localMs(2026, 6, 10, 10), 120.5),
        invoice("inv4", "p1", acme, localMs(2026, 5, 2, 10), 999)}},
  };
}

// One expected top-list row. Its share is not given here; expectGroups derives it.
struct Group {
  std::string key;
  std::string name;
  double value;
};

// Compares a top list row by row in order. Each expected share is the value over the sum of all
// expected values, so for 4 h, 3 h and 1.5 h, p1's share is 4 / 8.5 ≈ 0.47.
void expectGroups(const std::vector<TopGroup>& groups, const std::vector<Group>& expected) {
  ASSERT_EQ(groups.size(), expected.size());
  double total = 0;
  for (const auto& group : expected) total += group.value;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(groups[i].key, expected[i].key);
    EXPECT_EQ(groups[i].name, expected[i].name);
    EXPECT_NEAR(groups[i].value, expected[i].value, 1e-9);
    EXPECT_NEAR(groups[i].share, expected[i].value / total, 1e-12);
  }
}

class StatisticsTest : public ::testing::Test {
 protected:
  // Rebuilds the rows from state_ on every call, so a reassigned state_ takes effect at once. now_
  // makes the default span the month of 15 June.
  Statistics of(TimesheetFilter filter) const {
    const TimesheetRows rows(state_, "en");
    return statistics(state_, rows, filter, now_, "en");
  }

  // Clears the period so the two day strings set the span. Both ends are whole days, so 2026-06-03
  // to 2026-06-04 covers e2 and e3: 2 rows and 4 h.
  static TimesheetFilter custom(std::string first, std::string last) {
    TimesheetFilter filter;
    filter.period.reset();
    filter.firstDay = std::move(first);
    filter.lastDay = std::move(last);
    return filter;
  }

  // gtest builds a fresh fixture for each test, so one test's reassignment of state_ does not
  // carry into the next.
  model::State state_ = model::normalizeState(juneDocument(), 0).state;
  Ms now_ = localMs(2026, 6, 15, 12);
};

TEST_F(StatisticsTest, FiguresListsAndWarningsOfTheMonth) {
  // The empty filter covers June: six rows (e1 to e5 and e7), with e6 of May left out.
  const auto s = of({});
  EXPECT_TRUE(s.workspaceHasData);
  EXPECT_EQ(s.figures.rowCount, 6u);
  EXPECT_EQ(s.figures.trackedMs, 8 * kHour + 30 * kMinute);  // e7's negative hour adds nothing
  // Open time is tracked time less invoiced time, with non-billable e5 included: 8.5 h − 1 h = 7.5
  // h.
  EXPECT_EQ(s.figures.openMs, 7 * kHour + 30 * kMinute);
  EXPECT_EQ(s.figures.invoicedMs, kHour);
  EXPECT_EQ(s.figures.notBillableMs, kHour);
  EXPECT_DOUBLE_EQ(s.figures.openValue, 235);      // 2 h × 80 + 1.5 h × 50
  EXPECT_DOUBLE_EQ(s.figures.invoicedNet, 200.5);  // the canceled and May's invoice left out
  // inv1 and inv3 are the ones left of the three June invoices.
  EXPECT_EQ(s.figures.invoiceCount, 2u);

  const double h = kHour;
  // p1's 4 h are e1's 2 h, e2's 1 h and non-billable e5's 1 h, so lists by time count open,
  // invoiced and non-billable time alike.
  expectGroups(s.projectsByTime,
               {{"p1", "Website", 4 * h}, {"p2", "Shop", 3 * h}, {"p3", "Intern", 1.5 * h}});
  // Only billable open time with a rate has value: e1's 2 h × 80 and e4's 1.5 h × 50. p2 has no
  // rate, so it is absent rather than listed at zero.
  expectGroups(s.projectsByOpenValue, {{"p1", "Website", 160}, {"p3", "Intern", 75}});
  // p3 has no customer, so its 1.5 h fall into the none group.
  expectGroups(s.customersByTime,
               {{"c1", "ACME", 4 * h}, {"c2", "Beta", 3 * h}, {"none", "No customer", 1.5 * h}});
  // Equal sums keep the order they were met in.
  expectGroups(
      s.activitiesByTime,
      {{"a1", "Design", 3 * h}, {"a2", "Meeting", 3 * h}, {"none", "No activity", 2.5 * h}});
  // Revenue groups the invoices' net totals by customer, largest first.
  expectGroups(s.customersByRevenue, {{"c2", "Beta", 120.5}, {"c1", "ACME", 80}});

  EXPECT_EQ(s.warnings.withoutRate, 2u);  // e3 and e7 in the shop
  // e4 is the only row of p3, which has no customer.
  EXPECT_EQ(s.warnings.withoutCustomer, 1u);
  EXPECT_EQ(s.warnings.openBillable, 1u);
  // 160 is e1's 2 h at 80: the open value of 235 without p3's 75.
  EXPECT_DOUBLE_EQ(s.warnings.openBillableValue, 160);
}

TEST_F(StatisticsTest, FiltersNarrowRowsAndInvoicesAsTheyApply) {
  struct Case {
    const char* name;
    TimesheetFilter filter;
    std::size_t rows;
    Ms trackedMs;
    double invoicedNet;
  };
  TimesheetFilter activity;
  activity.activity = "a1";
  TimesheetFilter customer;
  customer.customer = "c2";
  TimesheetFilter noCustomer;
  noCustomer.customer = "none";
  TimesheetFilter invoiced;
  invoiced.status = StatusFilter::Invoiced;
  TimesheetFilter project;
  project.project = "p1";
  TimesheetFilter all;
  all.period = Period::All;
  TimesheetFilter gone;
  gone.activity = "removed";  // no longer offered: all activities
  // Activity and status filters narrow only the rows and keep both June invoices. Project and
  // customer filters narrow the invoices too, and for p1 the canceled inv2 drops out, leaving
  // inv1's 80. All time adds e6 and inv4: 8.5 h + 5 h and 200.5 + 999.
  const std::vector<Case> cases = {
      {"activity: invoices stay", activity, 2, 3 * kHour, 200.5},
      {"customer", customer, 2, 3 * kHour, 120.5},
      {"no customer", noCustomer, 1, 90 * kMinute, 0},
      {"status: invoices stay", invoiced, 1, kHour, 200.5},
      {"project", project, 3, 4 * kHour, 80},
      {"all time", all, 7, 13 * kHour + 30 * kMinute, 1199.5},
      {"unknown activity", gone, 6, 8 * kHour + 30 * kMinute, 200.5},
      {"custom days", custom("2026-06-03", "2026-06-04"), 2, 4 * kHour, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = of(c.filter);
    EXPECT_EQ(s.figures.rowCount, c.rows);
    EXPECT_EQ(s.figures.trackedMs, c.trackedMs);
    EXPECT_DOUBLE_EQ(s.figures.invoicedNet, c.invoicedNet);
  }
}

TEST_F(StatisticsTest, AnEmptySelectionHasNoSharesAndAnEmptyTrend) {
  TimesheetFilter filter;
  filter.project = "p3";
  filter.status = StatusFilter::Invoiced;
  // p3 has no invoiced row, so nothing is selected although the workspace holds data. The trend
  // still spans June's 30 days, all of them zero.
  const auto s = of(filter);
  EXPECT_TRUE(s.workspaceHasData);
  EXPECT_EQ(s.figures.rowCount, 0u);
  EXPECT_TRUE(s.projectsByTime.empty());
  EXPECT_TRUE(s.customersByRevenue.empty());
  ASSERT_EQ(s.trend.size(), 30u);
  for (const auto& bucket : s.trend) {
    EXPECT_EQ(bucket.trackedMs, 0);
    EXPECT_EQ(bucket.revenue, 0);
  }

  // A workspace normalized from an empty object has no data at all, and the flag tells this apart
  // from an empty selection.
  state_ = model::normalizeState(Json::object(), 0).state;
  EXPECT_FALSE(of({}).workspaceHasData);
}

TEST_F(StatisticsTest, TrendBucketsSumRowsAndRevenueByLocalDay) {
  const auto s = of({});
  ASSERT_EQ(s.bucketSize, BucketSize::Days);
  ASSERT_EQ(s.trend.size(), 30u);
  // Index 0 is 1 June, so index 1 is 2 June, which holds e1's 2 h.
  const auto& second = s.trend[1];
  EXPECT_EQ(second.start, localMs(2026, 6, 2));
  EXPECT_EQ(second.label, "06/02");
  EXPECT_EQ(second.trackedMs, 2 * kHour);
  // 3 June holds e2, which is invoiced, so its hour counts as invoiced and not open. inv1's 80 is
  // revenue on its issue day.
  const auto& third = s.trend[2];
  EXPECT_EQ(third.trackedMs, kHour);
  EXPECT_EQ(third.openMs, 0);
  EXPECT_EQ(third.invoicedMs, kHour);
  EXPECT_DOUBLE_EQ(third.revenue, 80);
  EXPECT_DOUBLE_EQ(s.trend[3].revenue, 0);  // canceled
  // Index 9 is 10 June, the day inv3 was issued.
  EXPECT_DOUBLE_EQ(s.trend[9].revenue, 120.5);
}

enum class Zone { Berlin, NewYork };

// Tells the zone from the local UTC offset at midnight on 1 January 2026: +1 h is taken as Berlin
// and −5 h as New York. Any zone with one of those winter offsets therefore passes as that zone.
// Any other offset returns nothing, and the test below skips.
std::optional<Zone> runningZone() {
  const auto winter = utcOffsetSeconds(localMs(2026, 1, 1));
  if (winter == 3600) return Zone::Berlin;
  if (winter == -5 * 3600) return Zone::NewYork;
  return std::nullopt;
}

TEST_F(StatisticsTest, TrendBucketSizeFollowsTheSpanInCalendarDays) {
  const auto zone = runningZone();
  if (!zone) GTEST_SKIP() << "expectations are written for Europe/Berlin and America/New_York";
  struct Case {
    const char* name;
    TimesheetFilter filter;
    BucketSize size;
    std::size_t berlin;
    std::size_t newYork;
    Ms firstEdge;
  };
  TimesheetFilter all;
  all.period = Period::All;
  TimesheetFilter year;
  year.period = Period::Year;
  TimesheetFilter today;
  today.period = Period::Today;
  // Spans of one or two days give hour buckets. A 23-hour spring day yields 47 and a 25-hour
  // autumn day 49, each only in the zone whose clocks change that day. The cases put day buckets
  // at 3 to 35 days, weeks at 36 to 184, months from 185, and years once months would pass the
  // cap.
  const std::vector<Case> cases = {
      {"2 days", custom("2026-06-01", "2026-06-02"), BucketSize::Hours, 48, 48,
       localMs(2026, 6, 1)},
      {"2 days, Berlin's spring change", custom("2026-03-28", "2026-03-29"), BucketSize::Hours, 47,
       48, localMs(2026, 3, 28)},
      {"2 days, New York's spring change", custom("2026-03-07", "2026-03-08"), BucketSize::Hours,
       48, 47, localMs(2026, 3, 7)},
      {"2 days, Berlin's autumn change", custom("2026-10-24", "2026-10-25"), BucketSize::Hours, 49,
       48, localMs(2026, 10, 24)},
      {"2 days, New York's autumn change", custom("2026-10-31", "2026-11-01"), BucketSize::Hours,
       48, 49, localMs(2026, 10, 31)},
      {"today", today, BucketSize::Hours, 24, 24, localMs(2026, 6, 15)},
      {"3 days", custom("2026-06-01", "2026-06-03"), BucketSize::Days, 3, 3, localMs(2026, 6, 1)},
      {"over the year end", custom("2025-12-30", "2026-01-02"), BucketSize::Days, 4, 4,
       localMs(2025, 12, 30)},
      {"35 days over both spring changes", custom("2026-03-01", "2026-04-04"), BucketSize::Days, 35,
       35, localMs(2026, 3, 1)},
      // 1 June is a Monday; 7 July 00:00 ends the range inside the sixth week.
      {"36 days", custom("2026-06-01", "2026-07-06"), BucketSize::Weeks, 6, 6, localMs(2026, 6, 1)},
      // Sunday 1 March lies in the week of Monday 23 February.
      {"184 days", custom("2026-03-01", "2026-08-31"), BucketSize::Weeks, 28, 28,
       localMs(2026, 2, 23)},
      {"185 days", custom("2026-03-01", "2026-09-01"), BucketSize::Months, 7, 7,
       localMs(2026, 3, 1)},
      {"this year", year, BucketSize::Months, 12, 12, localMs(2026, 1, 1)},
      // The earliest issue date (Saturday 2 May) to now: weeks from Monday 27 April.
      {"all", all, BucketSize::Weeks, 8, 8, localMs(2026, 4, 27)},
      // No real first day means no lower limit: the range of `all`, not one from the beginning
      // of time.
      {"custom without a first day", custom("", "2026-06-10"), BucketSize::Weeks, 8, 8,
       localMs(2026, 4, 27)},
      // 1524 months would pass the cap: years instead of the most recent 1000 months.
      {"127 years", custom("1900-01-01", "2026-12-31"), BucketSize::Years, 127, 127,
       localMs(1900, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = of(c.filter);
    EXPECT_EQ(s.bucketSize, c.size);
    ASSERT_EQ(s.trend.size(), *zone == Zone::Berlin ? c.berlin : c.newYork);
    // The first edge is aligned down to the bucket's unit: a span from Sunday 1 March begins in
    // the week of Monday 23 February.
    EXPECT_EQ(s.trend.front().start, c.firstEdge);
    for (std::size_t i = 0; i < s.trend.size(); ++i) {
      const auto& bucket = s.trend[i];
      if (i > 0) {
        // Buckets must touch: each starts where the previous one ends, so no time falls between
        // them.
        EXPECT_EQ(bucket.start, s.trend[i - 1].end);
      }
      if (c.size == BucketSize::Hours) {
        // Hour buckets are one real hour long and start on a whole local hour, even across a clock
        // change.
        EXPECT_EQ(bucket.end - bucket.start, kHour);
        EXPECT_EQ(localMinuteOfDay(bucket.start) % 60, 0);
      } else {
        // Day, week, month and year buckets start at local midnight. The label is printed when the
        // check fails.
        EXPECT_EQ(localMinuteOfDay(bucket.start), 0) << bucket.label;
      }
    }
  }
}

TEST_F(StatisticsTest, TrendLabelsAndTheYearCap) {
  // A custom span of exactly one calendar year gives month buckets, labelled with the month and a
  // two-digit year.
  const auto year = of(custom("2026-01-01", "2026-12-31"));
  EXPECT_EQ(year.trend.front().label, "Jan 26");
  EXPECT_EQ(year.trend.back().label, "Dec 26");

  // A single day gives hour buckets from midnight, so index 13 starts at 13:00.
  const auto hours = of(custom("2026-06-01", "2026-06-01"));
  EXPECT_EQ(hours.trend[13].label, "13:00");

  // More than a thousand years: the most recent thousand.
  const auto ages = of(custom("0100-01-01", "2026-12-31"));
  EXPECT_EQ(ages.bucketSize, BucketSize::Years);
  // 1927 years exceed kMostBuckets, so only the most recent years are kept: 1027 through 2026,
  // which is 1000 buckets ending at 1 January 2027.
  ASSERT_EQ(ages.trend.size(), kMostBuckets);
  EXPECT_EQ(ages.trend.front().label, "1027");
  EXPECT_EQ(ages.trend.back().end, localMs(2027, 1, 1));
}

}  // namespace
}  // namespace tikra::tracking
