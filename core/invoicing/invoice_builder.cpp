/*
 * Turns one project's open billable entries into a priced Invoice. buildInvoice validates the
 * workspace, takes the entries from openEntries, makes one line item per entry from its timesheet
 * row, and sums the durations. It rounds the sum once to quarter hours and prices net, VAT and
 * gross in cents. Items are then grouped by activity, and the billable time and net are shared out
 * over the groups. Finally it numbers the invoice with nextInvoiceSeq and freezes JSON copies of
 * the company and customer. Entries are handled as pointers into the state, which must stay
 * unchanged while the invoice is built.
 */
#include "core/invoicing/invoice_builder.h"

#include <algorithm>
#include <cctype>

#include "core/invoicing/share_out.h"
#include "core/masterdata/queries.h"
#include "core/model/invoice_number.h"
#include "core/model/state_json.h"
#include "core/text/text_catalog.h"
#include "core/tracking/timesheet_row.h"
#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::invoicing {
namespace {

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  // Each byte goes to std::tolower as unsigned char, since a negative char value is undefined for
  // tolower.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

LineItem lineItemOf(const tracking::TimesheetRow& row, const std::string& workTime) {
  // Assumes the row carries its entry; the activity fields are filled only when the row has an
  // activity, otherwise the LineItem defaults stand.
  const auto& entry = *row.entry;
  LineItem item;
  item.entryId = entry.id;
  item.date = entry.startTime;
  if (row.activity) {
    item.activityId = row.activity->id;
    item.activityName = row.activity->name;
    item.activityBillable = row.activity->billable;
    item.activityHourlyRate = row.activity->hourlyRate;
  }
  item.hourlyRate = row.hourlyRate;
  item.description = entry.note.empty() ? workTime : entry.note;
  // A negative duration counts as 0, so it can never lower the totals.
  item.durationMs = std::max<model::Ms>(entry.durationMs, 0);
  return item;
}

// One position per activity, in order of first appearance; the billable time and the net are
// shared out over them so that the positions add up to the invoice's totals exactly.
std::vector<ActivityGroup> activityGroupsOf(const Invoice& invoice, const std::string& noActivity) {
  std::vector<ActivityGroup> groups;
  for (const auto& item : invoice.lineItems) {
    // A blank or missing activity name is replaced by the translated noActivity text.
    const std::string name = item.activityName && !js::isBlank(*item.activityName)
                                 ? std::string(js::trim(*item.activityName))
                                 : noActivity;
    // An item with an activity id groups by that id; one without groups by its trimmed,
    // lower-cased name, so " Design" and "design" share a position. The group keeps the first
    // item's name and rate.
    const std::string groupId =
        item.activityId ? "id:" + *item.activityId : "name:" + lowerAscii(js::trim(name));
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const ActivityGroup& g) { return g.groupId == groupId; });
    if (group == groups.end()) {
      ActivityGroup added;
      added.groupId = groupId;
      added.activityId = item.activityId;
      added.activityName = name;
      added.hourlyRate = item.hourlyRate;
      groups.push_back(std::move(added));
      // Recomputed after push_back, because push_back may invalidate the iterator returned by
      // find_if.
      group = groups.end() - 1;
    }
    group->durationMs += item.durationMs;
    group->entryIds.push_back(item.entryId);
    ++group->lineItemCount;
  }
  std::vector<std::int64_t> durations;
  for (const auto& group : groups) durations.push_back(group.durationMs);
  // When the billable time is a whole number of quarter hours, it is shared out in quarter-hour
  // units and multiplied back. For example, 2 hours becomes 8 units, so each group gets whole
  // quarters. Otherwise it is shared out in milliseconds.
  const bool inQuarters = invoice.billableMs % kQuarterHourMs == 0;
  const auto unit = inQuarters ? kQuarterHourMs : model::Ms(1);
  const auto billable = shareOut(invoice.billableMs / unit, durations);
  std::vector<std::int64_t> billableMs;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    groups[i].billableMs = billable[i] * unit;
    billableMs.push_back(groups[i].billableMs);
  }
  // If every group got zero billable time, the net is shared by the raw durations instead, so the
  // weights are not all zero.
  const bool noneBillable =
      std::all_of(billableMs.begin(), billableMs.end(), [](auto ms) { return ms == 0; });
  const auto net = shareOut(invoice.netTotal, noneBillable ? durations : billableMs);
  for (std::size_t i = 0; i < groups.size(); ++i) groups[i].netAmount = net[i];
  return groups;
}

}  // namespace

std::vector<const model::Entry*> openEntries(const model::State& state, std::string_view projectId,
                                             bool billableOnly) {
  std::vector<const model::Entry*> entries;
  for (const auto& entry : state.entries) {
    // With billableOnly false, non-billable entries are included too; invoiced entries are always
    // left out.
    if (entry.projectId == projectId && !entry.invoiced && (entry.billable || !billableOnly)) {
      entries.push_back(&entry);
    }
  }
  // A stable sort keeps workspace order among entries with equal start times.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto* a, const auto* b) { return a->startTime < b->startTime; });
  return entries;
}

std::int64_t nextInvoiceSeq(const model::State& state) {
  // Takes the larger of the company's counter and the next free number for its prefix.
  return std::max(state.company.nextInvoiceNumber,
                  model::nextFreeInvoiceNumber(state.invoices, state.company.invoiceNumberPrefix));
}

Invoice buildInvoice(const model::State& state, const BuildRequest& request) {
  // The checks run in the order the header lists; the first failure throws before anything is
  // built.
  const auto& project = masterdata::requireProject(state, request.projectId);
  const auto& company = state.company;
  if (js::isBlank(company.name) || js::isBlank(company.address)) throw UserError("errors.companyRequired");
  if (!(project.hourlyRate > 0)) throw UserError("errors.rateMissing");
  const auto* customer = masterdata::getProjectCustomer(state, project.id);
  if (!customer) throw UserError("errors.invoiceCustomerMissing");
  auto entries = openEntries(state, project.id, true);
  // The selection can only narrow the list; ids that are not open billable entries of this project
  // are ignored.
  if (request.entryIds) {
    std::erase_if(entries,
                  [&](const auto* entry) { return !request.entryIds->contains(entry->id); });
  }
  if (entries.empty()) throw UserError("errors.noOpenEntries");

  Invoice invoice;
  invoice.preview = request.preview;
  // A preview always gets the same id for a project; a stored invoice uses the caller's id.
  invoice.id = request.preview ? "invoice-preview-" + project.id : request.id;
  invoice.status = request.preview ? InvoiceStatus::Draft : InvoiceStatus::Issued;
  invoice.projectId = project.id;
  invoice.projectName = project.name;
  invoice.hourlyRate = project.hourlyRate;
  invoice.smallBusiness = company.smallBusiness;
  // Small-business companies are taxed at 0 whatever vatRate holds.
  invoice.vatRate = company.smallBusiness ? 0 : company.vatRate;
  invoice.roundingMode = company.roundingMode;

  const tracking::TimesheetRows rows(state, request.language);
  const auto workTime = text::t(request.language, "defaults.workTime");
  for (const auto* entry : entries) {
    invoice.lineItems.push_back(lineItemOf(rows.row(*entry), workTime));
    invoice.entryIds.push_back(entry->id);
    invoice.totalDurationMs += invoice.lineItems.back().durationMs;
  }
  // The entries are sorted ascending, so the service period runs from the first entry's start to
  // the last entry's start, not to its end.
  invoice.serviceFrom = entries.front()->startTime;
  invoice.serviceTo = entries.back()->startTime;
  // Rounding applies once to the sum of the clamped durations, never to each entry on its own.
  invoice.billableMs = roundToQuarterHours(invoice.totalDurationMs, invoice.roundingMode);
  invoice.netTotal = priceInCents(invoice.billableMs, invoice.hourlyRate);
  invoice.vatAmount = percentOfCents(invoice.netTotal, invoice.vatRate);
  invoice.grossTotal = invoice.netTotal + invoice.vatAmount;
  invoice.activityGroups =
      activityGroupsOf(invoice, text::t(request.language, "common.noActivity"));

  invoice.seq = nextInvoiceSeq(state);
  invoice.number = model::formatInvoiceNumber(company.invoiceNumberPrefix, invoice.seq);
  // The issue date and the creation time are both the request's now.
  invoice.issueDate = invoice.createdAt = request.now;
  invoice.paymentTermDays = company.paymentTermDays;
  invoice.invoiceInlineItemLimit = company.invoiceInlineItemLimit;
  // JSON copies freeze the company and customer as they are now; later edits to the workspace do
  // not change this invoice.
  invoice.company = model::toJson(company);
  invoice.customer = model::toJson(*customer);
  return invoice;
}

}  // namespace tikra::invoicing
