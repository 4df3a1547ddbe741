// The statistics of a workspace for one filter: key figures, top lists, warnings and a trend,
// read from the timesheet rows (core/tracking/timesheet_row.h) and the invoices in one pass each.
// Rows: entries starting in the filter's period that pass its project, customer, activity and
// status (the timesheet's filters, without a search). Invoices: those not canceled, issued in the
// period, of the filtered project and customer (activity and status do not apply to them).
//   figures   tracked, open (not invoiced), not billable and invoiced time; open value (the
//             estimated net of open billable rows); invoiced net; the number of rows and of
//             invoices
//   top lists groups summed by key, only positive sums, largest first (ties in the order met),
//             each with its share of the list's total: projects by time and by open value,
//             customers by time (key "none" for rows without one), activities by time ("none"),
//             customers by revenue (the invoices' net, by the invoice's copy of the customer)
//   warnings  billable rows in projects without a rate, billable rows without a customer, open
//             billable rows with billing set up and their estimated value
//   trend     per bucket (core/tracking/trend_buckets.h) the tracked time of the rows starting
//             in it, the open and invoiced part of it, and the net of the invoices issued in it.
//             The range is the period's; for `all`, or custom days without a real first day,
//             from the earliest start or issue date above 0 among the rows and invoices (today
//             00:00 without one, or when it lies after now) to now + 1 ms.
// A negative duration or value counts as 0 everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/state.h"
#include "core/tracking/timesheet_view.h"
#include "core/tracking/trend_buckets.h"

namespace tikra::tracking {

struct StatisticsFigures {
  model::Ms trackedMs = 0;
  model::Ms openMs = 0;
  model::Ms notBillableMs = 0;
  model::Ms invoicedMs = 0;
  double openValue = 0;
  double invoicedNet = 0;
  std::size_t rowCount = 0;
  std::size_t invoiceCount = 0;
};

struct TopGroup {
  std::string key;  // an id, or "none"
  std::string name;
  double value = 0;  // ms or an amount
  double share = 0;  // of the list's total, 0 … 1
};

struct StatisticsWarnings {
  std::size_t withoutRate = 0;
  std::size_t withoutCustomer = 0;
  std::size_t openBillable = 0;
  double openBillableValue = 0;
};

struct TrendBucket {
  model::Ms start = 0;
  model::Ms end = 0;
  std::string label;
  model::Ms trackedMs = 0;
  model::Ms openMs = 0;
  model::Ms invoicedMs = 0;
  double revenue = 0;
};

struct Statistics {
  bool workspaceHasData = false;  // any entry or invoice at all, whatever the filter
  ActivityFilter activity;
  StatisticsFigures figures;
  std::vector<TopGroup> projectsByTime;
  std::vector<TopGroup> projectsByOpenValue;
  std::vector<TopGroup> customersByTime;
  std::vector<TopGroup> activitiesByTime;
  std::vector<TopGroup> customersByRevenue;
  StatisticsWarnings warnings;
  BucketSize bucketSize = BucketSize::Days;
  std::vector<TrendBucket> trend;
};

// `rows` must be made of `state`; the filter's search is not read. Names of what is missing
// (common.unknownProject, common.noCustomer, common.noActivity) and bucket labels in `language`.
Statistics statistics(const model::State& state, const TimesheetRows& rows,
                      const TimesheetFilter& filter, model::Ms now, std::string_view language);

}  // namespace tikra::tracking
