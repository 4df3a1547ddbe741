/*
 * Builds invoice records from a workspace's generated entries, one for each project and month, and
 * marks the billed entries in place. billableMonths groups the positions of billable entries by
 * month and project. generateInvoices picks evenly spaced groups from that sorted list, builds one
 * line item per entry with lineItem, and shares the rounded totals out over activity positions
 * with activityGroups. Lookups go through maps of pointers into the caller's project, activity and
 * customer arrays, so those arrays must stay unchanged while the function runs. The draws from the
 * shared SeededRandom come in a fixed order, so the same seed and inputs give the same invoices.
 */
#include "bench/generated_invoices.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/model/time_units.h"
#include "core/tracking/local_time.h"

namespace tikra::bench {
namespace {

using model::Json;
using model::kDayMs;
using model::kHourMs;
using model::Ms;

// A quarter hour in milliseconds, the step that billable time is rounded to.
constexpr Ms kQuarterMs = 900000;

// Rounds to whole cents, with halves going away from zero as std::round does: 1234.567 becomes
// 123456.7, then 123457, then 1234.57.
double cents(double amount) {
  return std::round(amount * 100) / 100;
}

// Months since year 0, so that consecutive months differ by one.
int monthIndexOf(Ms ms) {
  const std::chrono::year_month_day date{tracking::localDayOf(ms)};
  // March 2024 gives 2024 * 12 + 3 - 1 = 24290.
  return static_cast<int>(date.year()) * 12 + static_cast<int>(unsigned(date.month())) - 1;
}

// Inverse of monthIndexOf: 24290 gives year 24290 / 12 = 2024 and month 24290 % 12 + 1 = 3. An
// index one past December, such as 24299 + 1, rolls over to January 2025.
tracking::Day firstDayOfMonth(int monthIndex) {
  return std::chrono::sys_days{std::chrono::year{monthIndex / 12} /
                               std::chrono::month{unsigned(monthIndex % 12 + 1)} /
                               std::chrono::day{1}};
}

// Pads to at least four digits: 7 gives "0007", while 12345 keeps all five digits because the pad
// length drops to zero rather than wrapping around.
std::string paddedNumber(int seq) {
  std::string digits = std::to_string(seq);
  return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// Finds a record by a JSON id. A null or other non-string id, or an unknown one, gives nullptr,
// which callers treat as "no such record".
template <typename Map>
const Json* lookup(const Map& map, const Json& id) {
  if (!id.is_string()) return nullptr;
  const auto found = map.find(id.get<std::string>());
  return found == map.end() ? nullptr : found->second;
}

// Maps each record's "id" string to the record itself, so a pointer stays valid only while the
// array is left unchanged. A repeated id keeps the first record, because emplace does not replace.
std::unordered_map<std::string, const Json*> byId(const Json& records) {
  std::unordered_map<std::string, const Json*> map;
  for (const auto& record : records) map.emplace(record["id"].get<std::string>(), &record);
  return map;
}

// One invoice line for an entry, priced at the rate passed in. Without an activity the activity
// fields are null and activityBillable is true, and an empty note becomes "Work time". Hours are
// the exact captured time, not the quarter-hour rounded time: 5,400,000 ms gives 1.5.
Json lineItem(const Json& entry, const Json* activity, double rate) {
  const Ms duration = entry["durationMs"].get<Ms>();
  const std::string note = entry["note"].get<std::string>();
  return Json{{"entryId", entry["id"]},
              {"date", entry["startTime"]},
              {"activityId", activity ? (*activity)["id"] : Json(nullptr)},
              {"activityName", activity ? (*activity)["name"] : Json(nullptr)},
              {"activityBillable", activity ? (*activity)["billable"] : Json(true)},
              {"activityHourlyRate", activity ? (*activity)["hourlyRate"] : Json(nullptr)},
              {"hourlyRate", rate},
              {"billable", true},
              {"description", note.empty() ? "Work time" : note},
              {"durationMs", duration},
              {"hours", static_cast<double>(duration) / static_cast<double>(kHourMs)}};
}

// Positions per activity in order of first appearance; rounded time and money are shared out
// by captured time, the last position taking what rounding left over.
Json activityGroups(const Json& items, Ms totalMs, Ms billableMs, double net, double rate) {
  // Holds group ids in the order they first occur. The std::map below is sorted by key, so only
  // this vector fixes the output order.
  std::vector<std::string> order;
  std::map<std::string, Json> groups;
  for (const auto& item : items) {
    const bool named = item["activityId"].is_string();
    const std::string groupId =
        named ? "id:" + item["activityId"].get<std::string>() : std::string("name:no activity");
    auto [found, added] = groups.try_emplace(groupId);
    Json& group = found->second;
    if (added) {
      order.push_back(groupId);
      group = {{"groupId", groupId},
               {"activityId", item["activityId"]},
               {"activityName", named ? item["activityName"] : Json("No activity")},
               {"durationMs", 0},
               {"billableMs", 0},
               {"hourlyRate", rate},
               {"netAmount", 0},
               {"entryIds", Json::array()},
               {"lineItemCount", 0}};
    }
    // durationMs starts as 0 and grows by each item's captured time.
    group["durationMs"] = group["durationMs"].get<Ms>() + item["durationMs"].get<Ms>();
    group["entryIds"].push_back(item["entryId"]);
    group["lineItemCount"] = group["lineItemCount"].get<int>() + 1;
  }
  Json result = Json::array();
  // What is still left to hand out. The last group takes the rest, so the groups add up to exactly
  // billableMs and net.
  Ms billableLeft = billableMs;
  double netLeft = net;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Each group is read only once, so it can be moved out of the map.
    Json group = std::move(groups[order[i]]);
    const bool last = i + 1 == order.size();
    // With totalMs at 0 every share is 0, and the last group receives everything.
    const double share = totalMs > 0 ? static_cast<double>(group["durationMs"].get<Ms>()) /
                                           static_cast<double>(totalMs)
                                     : 0;
    const Ms billableShare =
        last ? billableLeft
             : static_cast<Ms>(std::llround(static_cast<double>(billableMs) * share));
    // Net 100.00 over three equal groups gives 33.33 and 33.33, and the last group gets
    // cents(33.34) = 33.34, so the positions sum to 100.00.
    const double netShare = last ? cents(netLeft) : cents(net * share);
    group["billableMs"] = billableShare;
    group["netAmount"] = netShare;
    billableLeft -= billableShare;
    netLeft -= netShare;
    result.push_back(std::move(group));
  }
  return result;
}

// One future invoice: a month index as produced by monthIndexOf, the project, and the positions of
// its entries in increasing order.
struct Candidate {
  int month = 0;
  std::string projectId;
  std::vector<std::size_t> entries;  // positions in the entries array
};

std::vector<Candidate> billableMonths(
    const InvoiceInputs& inputs, const std::unordered_map<std::string, const Json*>& projects) {
  // Keyed by month and then by project id, so candidates come out sorted by month and, within a
  // month, by project id.
  std::map<std::pair<int, std::string>, std::vector<std::size_t>> months;
  // The latest month of any entry, billable or not.
  int lastMonth = 0;
  for (std::size_t i = 0; i < inputs.entries.size(); ++i) {
    const Json& entry = inputs.entries[i];
    const int month = monthIndexOf(entry["startTime"].get<Ms>());
    lastMonth = std::max(lastMonth, month);
    const Json* project = lookup(projects, entry["projectId"]);
    // Skips entries that are not billable, whose project is unknown, or whose project rate is zero
    // or less, so every candidate has a positive rate.
    if (!entry["billable"].get<bool>() || !project || (*project)["hourlyRate"].get<double>() <= 0)
      continue;
    months[{month, entry["projectId"].get<std::string>()}].push_back(i);
  }
  std::vector<Candidate> candidates;
  for (auto& [key, positions] : months) {
    // The newest two months stay open: with lastMonth at 24290, only months up to 24288 become
    // candidates.
    if (key.first < lastMonth - 1)
      candidates.push_back({key.first, key.second, std::move(positions)});
  }
  return candidates;
}

}  // namespace

GeneratedInvoices generateInvoices(const InvoiceInputs& inputs, int count, SeededRandom& random) {
  GeneratedInvoices out;
  const auto projects = byId(inputs.projects);
  const auto activities = byId(inputs.activities);
  const auto customers = byId(inputs.customers);
  const auto candidates = billableMonths(inputs, projects);
  // A negative count gives no invoices, and there are never more invoices than candidates.
  const std::size_t total =
      std::min(candidates.size(), static_cast<std::size_t>(std::max(count, 0)));
  const std::string prefix = inputs.company["invoiceNumberPrefix"].get<std::string>();

  for (std::size_t n = 0; n < total; ++n) {
    // Spreads the picks evenly over the sorted candidates: 40 candidates and a total of 10 take
    // indexes 0, 4, 8 … 36. The index rises with n, so invoice numbers rise with the months.
    const Candidate& candidate = candidates[n * candidates.size() / total];
    // at() finds every project here, because billableMonths kept only entries whose project was
    // found.
    const Json& project = *projects.at(candidate.projectId);
    const double rate = project["hourlyRate"].get<double>();
    const int seq = static_cast<int>(n) + 1;
    // Issued 540 minutes into the first day of the month after the service month, and shifted by n
    // % 60 minutes so that invoices issued on the same day differ in time.
    const Ms issued = tracking::localInstant(firstDayOfMonth(candidate.month + 1), 540) +
                      static_cast<Ms>(n % 60) * 60000;
    const std::string id = "invoice-" + std::to_string(issued) + "-" + random.hex(13);

    Json items = Json::array();
    Json entryIds = Json::array();
    Ms totalMs = 0;
    for (const auto position : candidate.entries) {
      const Json& entry = inputs.entries[position];
      const Json* activity = lookup(activities, entry["activityId"]);
      items.push_back(lineItem(entry, activity, rate));
      entryIds.push_back(entry["id"]);
      totalMs += entry["durationMs"].get<Ms>();
    }
    // Rounds to the nearest quarter hour, with halves going up: 22.5 minutes (1,350,000 ms) plus
    // 450,000 gives 1,800,000, which is 2 quarters or 30 minutes. Seven minutes rounds to 0.
    const Ms billableMs = (totalMs + kQuarterMs / 2) / kQuarterMs * kQuarterMs;
    const double hours = static_cast<double>(billableMs) / static_cast<double>(kHourMs);
    const double net = cents(hours * rate);
    const double vat = cents(net * 0.19);
    // Cancelled 3 % of the time; only invoices that are not cancelled can be sent, with an 85 %
    // chance.
    const bool canceled = random.percent(3);
    const bool sent = !canceled && random.percent(85);
    const Json* customer = lookup(customers, project["customerId"]);
    // The service dates come from the first and last entry by position, which relies on the
    // entries array being in time order.
    const Json& first = inputs.entries[candidate.entries.front()];
    const Json& last = inputs.entries[candidate.entries.back()];

    // lineItems starts empty because activityGroups, further down this list, still reads items.
    // The elements are built left to right, so moving items in here would hand activityGroups an
    // empty array.
    Json invoice = {{"id", id},
                    {"seq", seq},
                    {"number", prefix + paddedNumber(seq)},
                    {"projectId", candidate.projectId},
                    {"projectName", project["name"]},
                    {"issueDate", issued},
                    {"serviceFrom", first["startTime"]},
                    {"serviceTo", last["startTime"]},
                    {"hourlyRate", rate},
                    {"smallBusiness", false},
                    {"vatRate", 19},
                    {"roundingMode", "nearest"},
                    {"totalDurationMs", totalMs},
                    {"billableMs", billableMs},
                    {"billableHours", hours},
                    {"netTotal", net},
                    {"vatAmount", vat},
                    {"grossTotal", cents(net + vat)},
                    {"status", canceled ? "canceled" : "issued"},
                    {"canceledAt", canceled ? Json(issued + 2 * kDayMs) : Json(nullptr)},
                    {"sentAt", sent ? Json(issued + kDayMs) : Json(nullptr)},
                    {"paymentTermDays", 14},
                    {"invoiceInlineItemLimit", 8},
                    {"company", inputs.company},
                    {"customer", customer ? *customer : Json(nullptr)},
                    {"lineItems", Json::array()},
                    {"activityGroups", activityGroups(items, totalMs, billableMs, net, rate)},
                    {"entryIds", std::move(entryIds)},
                    {"createdAt", issued}};
    invoice["lineItems"] = std::move(items);
    out.invoices.push_back(std::move(invoice));

    for (const auto position : candidate.entries) {
      Json& entry = inputs.entries[position];
      // A cancelled invoice leaves its entries free, with no invoice id. Otherwise each entry
      // points at this invoice.
      entry["invoiced"] = !canceled;
      entry["invoiceId"] = canceled ? Json(nullptr) : Json(id);
    }
    // Only sent invoices get paid, 80 % of them, 5 to 30 days after issue. The payment record is
    // keyed by the invoice id.
    if (sent && random.percent(80)) {
      const Ms paid = issued + random.between(5, 30) * kDayMs;
      out.paymentRecords[id] = {{"paidDate", tracking::dateText(tracking::localDayOf(paid))},
                                {"level", 0},
                                {"history", Json::array()}};
    }
  }
  return out;
}

}  // namespace tikra::bench
