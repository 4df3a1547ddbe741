/*
 * Assembles the panel JSON for one project. It tallies the project's open entries, optionally
 * narrowed to a selection, into billable and non-billable time and counts. The billable time is
 * priced with the same rounding and cent functions buildInvoice uses. blockerOf is run twice: once
 * requiring bank details, for creating, and once without, for previewing. handOverRows separately
 * reports project and billable flag for a list of entry ids.
 */
#include "core/invoicing/invoice_panel.h"

#include "core/invoicing/invoice_builder.h"
#include "core/invoicing/invoice_lists.h"
#include "core/invoicing/invoice_standing.h"
#include "core/invoicing/invoices.h"
#include "core/masterdata/queries.h"
#include "core/util/js.h"

namespace tikra::invoicing {
namespace {

using model::Json;

const char* blockerOf(const model::State& state, const model::Project* project,
                      const model::Customer* customer, bool hasOpenBillable, bool needsBank) {
  // The checks run in order and the first failure is returned, so a company problem is reported
  // before a missing customer or rate.
  if (!project) return "selectProject";
  if (js::isBlank(state.company.name) || js::isBlank(state.company.address)) return "company";
  if (needsBank && js::isBlank(state.company.iban)) return "bank";
  // With no customers at all the reason is "customerSetup"; if customers exist but none is
  // assigned to the project, it is "customer".
  if (!customer) return state.customers.empty() ? "customerSetup" : "customer";
  if (!(project->hourlyRate > 0)) return "rate";
  if (!hasOpenBillable) return "entries";
  return nullptr;
}

Json invoiceRows(const model::State& state, std::string_view projectId) {
  Json rows = Json::array();
  const auto mostRecent = mostRecentInvoice(state);
  for (const auto& record : getProjectInvoices(state, projectId)) {
    // Each project record is matched back to its workspace index by id; a record whose id is not
    // found gets no row.
    const auto index = findInvoice(state, record.value("id", std::string()));
    if (index) rows.push_back(invoiceRow(state, *index, record, mostRecent));
  }
  return rows;
}

}  // namespace

Json invoicePanel(const model::State& state, std::optional<std::string_view> projectId,
                  const std::optional<std::set<std::string, std::less<>>>& entryIds) {
  const auto* project = projectId ? masterdata::findProject(state, *projectId) : nullptr;
  // Without a known project only the fixed minimal answer is returned.
  if (!project) {
    return {{"projectId", nullptr},
            {"blocker", "selectProject"},
            {"canPreview", false},
            {"canCreate", false},
            {"invoices", Json::array()}};
  }
  const auto* customer = masterdata::getProjectCustomer(state, project->id);
  model::Ms openBillableMs = 0;
  model::Ms nonBillableMs = 0;
  int billableCount = 0;
  int nonBillableCount = 0;
  // Non-billable entries are fetched as well so they can be counted; the selection, when given,
  // skips the rest.
  for (const auto* entry : openEntries(state, project->id, false)) {
    if (entryIds && !entryIds->contains(entry->id)) continue;
    (entry->billable ? openBillableMs : nonBillableMs) += std::max<model::Ms>(entry->durationMs, 0);
    ++(entry->billable ? billableCount : nonBillableCount);
  }
  const bool hasOpenBillable = billableCount > 0;
  const auto& company = state.company;
  const auto billedMs = roundToQuarterHours(openBillableMs, company.roundingMode);
  const auto net = priceInCents(billedMs, project->hourlyRate);
  // Small-business companies show no tax, as in buildInvoice.
  const double vatRate = company.smallBusiness ? 0 : company.vatRate;
  const auto* blocker = blockerOf(state, project, customer, hasOpenBillable, true);
  return {{"projectId", project->id},
          {"customerName", customer ? Json(customer->name) : Json(nullptr)},
          {"hourlyRate", project->hourlyRate},
          {"openBillableMs", openBillableMs},
          {"billedMs", billedMs},
          {"netTotal", amountOf(net)},
          {"grossTotal", amountOf(net + percentOfCents(net, vatRate))},
          {"showGross", !company.smallBusiness && project->hourlyRate > 0},
          {"nonBillableOpenMs", nonBillableMs},
          {"openBillableCount", billableCount},
          {"openNonBillableCount", nonBillableCount},
          {"blocker", blocker ? Json(blocker) : Json(nullptr)},
          {"canPreview", !blockerOf(state, project, customer, hasOpenBillable, false)},
          {"canCreate", !blocker},
          {"invoices", invoiceRows(state, project->id)}};
}

Json handOverRows(const model::State& state, const std::vector<std::string>& entryIds) {
  // The set holds views into entryIds, which the caller keeps alive for the call; duplicate ids
  // collapse, and unknown ids produce no row.
  const std::set<std::string_view> wanted(entryIds.begin(), entryIds.end());
  Json rows = Json::array();
  for (const auto& entry : state.entries) {
    if (wanted.contains(entry.id)) {
      rows.push_back({{"projectId", entry.projectId}, {"billable", entry.billable}});
    }
  }
  return rows;
}

}  // namespace tikra::invoicing
