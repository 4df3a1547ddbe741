/*
 * Builds the JSON rows of the invoice lists and of billing projects. invoiceRow takes id, number,
 * project and dates from the stored summary at index and the remaining fields from the read-back
 * record. Its status and discard blocker come from invoice_standing. invoiceOverview asks
 * mostRecentInvoice once and makes one row per stored invoice. billingProjects first tallies
 * invoice counts and open billable time per project id, then writes one row per project.
 */
#include "core/invoicing/invoice_lists.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/invoicing/invoice_standing.h"
#include "core/masterdata/queries.h"
#include "core/util/js.h"

namespace tikra::invoicing {
namespace {

using model::Json;

std::string textOf(const Json& record, const char* name) {
  const auto found = record.find(name);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

double numberOf(const Json& record, const char* name) {
  const auto found = record.find(name);
  return found != record.end() && found->is_number() ? found->get<double>() : 0.0;
}

Json textOrNull(const std::string& text) {
  // Blank (whitespace-only) text becomes null, which is why a blank customer name shows as null.
  return js::isBlank(text) ? Json(nullptr) : Json(text);
}

// A record without a customer object also gives null.
Json customerNameOf(const Json& record) {
  const auto found = record.find("customer");
  if (found == record.end() || !found->is_object()) return nullptr;
  return textOrNull(textOf(*found, "name"));
}

Json firstAddressLine(const std::string& address) {
  std::size_t start = 0;
  // Walks the '\n'-separated lines and returns the first non-blank one, trimmed. For example, "\n
  // Main St 1 \nTown" gives "Main St 1". The <= bound also checks the piece after a final newline
  // and ends once start passes the size; an empty or all-blank address gives null.
  while (start <= address.size()) {
    auto end = address.find('\n', start);
    if (end == std::string::npos) end = address.size();
    const auto line = address.substr(start, end - start);
    if (!js::isBlank(line)) return std::string(js::trim(line));
    start = end + 1;
  }
  return nullptr;
}

}  // namespace

Json invoiceRow(const model::State& state, std::size_t index, const Json& record,
                std::optional<std::size_t> mostRecent) {
  const auto& stored = state.invoices[index];
  const auto blocker = discardBlocker(state, index, mostRecent);
  const auto* project = masterdata::findProject(state, stored.summary().projectId);
  const auto sentAt = record.find("sentAt");
  return {{"id", stored.id()},
          {"number", stored.number()},
          {"projectId", stored.summary().projectId},
          {"projectName", project ? project->name : textOf(record, "projectName")},
          {"customerName", customerNameOf(record)},
          {"issueDate", stored.summary().issueDate},
          {"createdAt", stored.summary().createdAt},
          {"grossTotal", numberOf(record, "grossTotal")},
          {"status", displayStatus(state, index)},
          {"discardBlocker", blocker ? Json(*blocker) : Json(nullptr)},
          {"canMarkSent", sentAt == record.end() || sentAt->is_null()},
          {"canCancel", textOf(record, "status") != "canceled"}};
}

Json invoiceOverview(const model::State& state) {
  Json rows = Json::array();
  // Asked once for the whole list rather than once per row.
  const auto mostRecent = mostRecentInvoice(state);
  for (std::size_t index = 0; index < state.invoices.size(); ++index) {
    rows.push_back(invoiceRow(state, index, state.invoices[index].json(), mostRecent));
  }
  return rows;
}

Json billingProjects(const model::State& state) {
  std::map<std::string, int, std::less<>> invoiceCounts;
  // Counted by project id; projects with no invoice get 0 through the failed find below.
  for (const auto& invoice : state.invoices) ++invoiceCounts[invoice.summary().projectId];
  std::map<std::string, model::Ms, std::less<>> openMs;
  for (const auto& entry : state.entries) {
    if (!entry.invoiced && entry.billable) {
      // Negative durations count as 0, the same clamp the invoice builder applies. Archived
      // projects are still listed.
      openMs[entry.projectId] += std::max<model::Ms>(entry.durationMs, 0);
    }
  }
  Json rows = Json::array();
  for (const auto& project : state.projects) {
    const auto* customer = masterdata::getProjectCustomer(state, project.id);
    const auto counted = invoiceCounts.find(project.id);
    const auto open = openMs.find(project.id);
    rows.push_back(
        {{"id", project.id},
         {"name", project.name},
         {"archived", project.archived},
         {"hourlyRate", project.hourlyRate},
         {"customerName", customer ? Json(customer->name) : Json(nullptr)},
         {"customerAddressLine", customer ? firstAddressLine(customer->address) : Json(nullptr)},
         {"openBillableMs", open == openMs.end() ? 0 : open->second},
         {"invoiceCount", counted == invoiceCounts.end() ? 0 : counted->second}});
  }
  return rows;
}

}  // namespace tikra::invoicing
