/*
 * Computes the Statistics for one filter. Each filtered timesheet row and each matching invoice is
 * fed into a Collector, which updates the figures and warnings at once. It also keeps keyed group
 * sums and the bare times and amounts the trend needs. Only after both passes does finish turn the
 * groups into sorted top lists, convert revenue from cents to amounts and spread the kept rows and
 * invoices over the trend buckets. finish moves the groups out, so it runs once and last.
 */
#include "core/tracking/statistics.h"

#include <algorithm>
#include <unordered_map>

#include "core/invoicing/money.h"
#include "core/text/text_catalog.h"
#include "core/tracking/local_time.h"

namespace tikra::tracking {
namespace {

using invoicing::Cents;

// Sums per key in the order the keys are met; `describe` names a key the first time it is met.
template <typename Key>
class Groups {
 public:
  // `index_` maps each key to its group's position in `groups_`, so `groups_` keeps first-met
  // order. describe is called only when try_emplace inserts, so each key is named by its first
  // call alone.
  template <typename Describe>
  void add(Key key, double value, Describe&& describe) {
    const auto [place, added] = index_.try_emplace(key, groups_.size());
    if (added) groups_.push_back(describe());
    groups_[place->second].value += value;
  }

  // Positive sums, largest first, each with its share of their total.
  std::vector<TopGroup> top() && {
    // The test `!(value > 0)` also drops NaN sums, and stable_sort keeps ties in the order met.
    // Because only positive sums remain, the total is positive whenever any group is left, so the
    // division below never divides by zero.
    std::erase_if(groups_, [](const TopGroup& group) { return !(group.value > 0); });
    std::stable_sort(groups_.begin(), groups_.end(),
                     [](const TopGroup& a, const TopGroup& b) { return a.value > b.value; });
    double total = 0;
    for (const auto& group : groups_) total += group.value;
    for (auto& group : groups_) group.share = group.value / total;
    return std::move(groups_);
  }

 private:
  std::unordered_map<Key, std::size_t> index_;
  std::vector<TopGroup> groups_;
};

// What the trend needs of a row and of an invoice.
struct TrendRow {
  model::Ms start = 0;
  model::Ms ms = 0;
  bool open = false;
};
struct TrendInvoice {
  model::Ms issueDate = 0;
  Cents net = 0;
};

// Canceled invoices are dropped whatever the filter, and without a span the issue date is not
// checked. The customer "none" matches invoices without a customer id; any value other than "all"
// must equal the id.
bool passesInvoice(const TimesheetFilter& filter, const model::InvoiceRecord::Summary& invoice,
                   const std::optional<TimeSpan>& span) {
  if (invoice.canceled) return false;
  if (span && !span->contains(invoice.issueDate)) return false;
  if (filter.project != "all" && invoice.projectId != filter.project) return false;
  if (filter.customer == "all") return true;
  if (filter.customer == "none") return !invoice.customerId;
  return invoice.customerId == filter.customer;
}

class Collector {
 public:
  Collector(Statistics& out, std::string_view language)
      : out_(out), noCustomer_(text::t(language, "common.noCustomer")) {}

  void addRow(const TimesheetRow& row) {
    const auto& entry = *row.entry;
    // Negative durations and values are clamped to 0 before anything is summed. They therefore
    // never lower a total or make a group sum negative.
    const model::Ms ms = std::max<model::Ms>(0, entry.durationMs);
    const double value = std::max(0.0, row.estimatedNetValue);
    const bool open = !entry.invoiced;
    auto& figures = out_.figures;
    ++figures.rowCount;
    figures.trackedMs += ms;
    (open ? figures.openMs : figures.invoicedMs) += ms;
    if (!entry.billable) figures.notBillableMs += ms;
    if (open && entry.billable) figures.openValue += value;
    countWarnings(row, open, value);
    // Invoiced rows pass 0 as open value, and only billable rows reach projectsByOpenValue.
    group(row, static_cast<double>(ms), open ? value : 0);
    rows_.push_back({entry.startTime, ms, open});
  }

  void addInvoice(const model::InvoiceRecord::Summary& invoice) {
    // Net totals are summed as Cents. The revenue groups hold the cents as doubles and are turned
    // back into amounts only after sorting, in finish.
    const Cents net = std::max<Cents>(0, invoicing::centsOf(invoice.netTotal));
    ++out_.figures.invoiceCount;
    invoicedNet_ += net;
    const auto& id = invoice.customerId;
    // Invoices without a customer share the empty key, named "none" with the localized no-customer
    // text. Otherwise the name is the invoice's copy of the customer name, falling back to the id.
    revenue_.add(id ? std::string_view(*id) : std::string_view(), static_cast<double>(net), [&] {
      if (!id) return TopGroup{"none", noCustomer_};
      return TopGroup{*id, invoice.customerName.value_or(*id)};
    });
    invoices_.push_back({invoice.issueDate, net});
  }

  // The earliest start or issue date above 0, if any.
  std::optional<model::Ms> earliest() const {
    std::optional<model::Ms> first;
    const auto consider = [&](model::Ms ms) {
      // Dates of 0 or below are skipped, so they never become the start of the trend range.
      if (ms > 0 && (!first || ms < *first)) first = ms;
    };
    for (const auto& row : rows_) consider(row.start);
    for (const auto& invoice : invoices_) consider(invoice.issueDate);
    return first;
  }

  void finish(const TimeSpan& range, std::string_view language) {
    out_.figures.invoicedNet = invoicing::amountOf(invoicedNet_);
    out_.projectsByTime = std::move(projectsByTime_).top();
    out_.projectsByOpenValue = std::move(projectsByOpenValue_).top();
    out_.customersByTime = std::move(customersByTime_).top();
    out_.activitiesByTime = std::move(activitiesByTime_).top();
    out_.customersByRevenue = std::move(revenue_).top();
    for (auto& group : out_.customersByRevenue) {
      // Shares were computed on the cent sums, which gives the same ratios as on the amounts.
      group.value = invoicing::amountOf(static_cast<Cents>(group.value));
    }
    fillTrend(range, language);
  }

 private:
  void countWarnings(const TimesheetRow& row, bool open, double value) {
    if (!row.entry->billable) return;
    auto& warnings = out_.warnings;
    if (!(row.hourlyRate > 0)) ++warnings.withoutRate;
    if (!row.customer) ++warnings.withoutCustomer;
    if (open && row.hasBillingSetup) {
      ++warnings.openBillable;
      warnings.openBillableValue += value;
    }
  }

  void group(const TimesheetRow& row, double ms, double openValue) {
    const auto project = [&] {
      return TopGroup{row.project ? row.project->id : row.entry->projectId,
                      std::string(row.projectName)};
    };
    // Groups are keyed by the resolved pointer. All rows without a found project, customer or
    // activity therefore share the null key and one group, named from the first such row met.
    projectsByTime_.add(row.project, ms, project);
    if (row.entry->billable) projectsByOpenValue_.add(row.project, openValue, project);
    customersByTime_.add(row.customer, ms, [&] {
      if (!row.customer) return TopGroup{"none", noCustomer_};
      return TopGroup{row.customer->id, row.customer->name};
    });
    activitiesByTime_.add(row.activity, ms, [&] {
      return TopGroup{row.activity ? row.activity->id : "none", std::string(row.activityName)};
    });
  }

  void fillTrend(const TimeSpan& range, std::string_view language) {
    // Bucket i spans edges[i] to edges[i + 1], so the loop below reads one edge past the last
    // bucket.
    const auto buckets = trendBuckets(range);
    out_.bucketSize = buckets.size;
    auto& trend = out_.trend;
    std::vector<Cents> revenue(buckets.count(), 0);
    for (std::size_t i = 0; i < buckets.count(); ++i) {
      const model::Ms start = buckets.edges[i];
      trend.push_back({start, buckets.edges[i + 1], bucketLabel(buckets.size, start, language)});
    }
    for (const auto& row : rows_) {
      // A row is placed by its start alone, so a row that crosses a bucket edge counts wholly
      // where it started. Starts outside every bucket are skipped.
      const auto at = buckets.bucketOf(row.start);
      if (!at) continue;
      trend[*at].trackedMs += row.ms;
      if (row.open) trend[*at].openMs += row.ms;
    }
    for (const auto& invoice : invoices_) {
      if (const auto at = buckets.bucketOf(invoice.issueDate)) revenue[*at] += invoice.net;
    }
    for (std::size_t i = 0; i < trend.size(); ++i) {
      // Derived rather than summed, so each bucket keeps trackedMs = openMs + invoicedMs.
      trend[i].invoicedMs = trend[i].trackedMs - trend[i].openMs;
      trend[i].revenue = invoicing::amountOf(revenue[i]);
    }
  }

  Statistics& out_;
  std::string noCustomer_;
  Groups<const model::Project*> projectsByTime_;
  Groups<const model::Project*> projectsByOpenValue_;
  Groups<const model::Customer*> customersByTime_;
  Groups<const model::Activity*> activitiesByTime_;
  Groups<std::string_view> revenue_;
  Cents invoicedNet_ = 0;
  std::vector<TrendRow> rows_;
  std::vector<TrendInvoice> invoices_;
};

// The trend's range when the period sets no limit.
TimeSpan unlimitedRange(std::optional<model::Ms> earliest, model::Ms now) {
  // The end is now + 1 so that an item exactly at now still falls inside the half-open range. An
  // earliest at or after that end falls back to today's local midnight.
  const model::Ms end = now + 1;
  if (earliest && *earliest < end) return {*earliest, end};
  return {localInstant(localDayOf(now), 0), end};
}

}  // namespace

Statistics statistics(const model::State& state, const TimesheetRows& rows,
                      const TimesheetFilter& filter, model::Ms now, std::string_view language) {
  Statistics out;
  // Read from the whole state, before any filter applies.
  out.workspaceHasData = !state.entries.empty() || !state.invoices.empty();
  out.activity = activityFilterOf(state, filter, language);
  TimesheetFilter rowFilter = filter;
  // The rows are filtered with the search cleared. passesInvoice receives the original filter but
  // reads no search from it.
  rowFilter.search.clear();
  const auto span = filterSpan(filter, now);
  Collector collector(out, language);
  forEachFilteredEntry(state, rows, rowFilter, out.activity.effective, span,
                       [&](const model::Entry& entry) { collector.addRow(rows.row(entry)); });
  for (const auto& invoice : state.invoices) {
    if (passesInvoice(filter, invoice.summary(), span)) collector.addInvoice(invoice.summary());
  }
  collector.finish(span ? *span : unlimitedRange(collector.earliest(), now), language);
  return out;
}

}  // namespace tikra::tracking
