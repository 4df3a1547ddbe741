// Building and pricing an invoice from the open billable time of one project; the preview and
// the stored invoice are built by this one function, so what the panel shows is what is stored.
// Checks, in this order, the first failing one refusing (tikra::UserError):
//   errors.projectNotFound, companyRequired (company name or address blank),
//   rateMissing (project rate not above 0), invoiceCustomerMissing, noOpenEntries.
// The included entries are the project's open billable ones in ascending start time, reduced to
// `entryIds` when a selection is given. Their durations are summed and the sum rounded to
// quarter hours once; net = billable hours × the project's rate, tax once on the net, all in
// cents (money.h). The positions share the billable time and the net out by activity
// (share_out.h), so they always add up to the totals.
// `language` names what the data leaves blank (defaults.workTime, common.noActivity).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/invoicing/invoice.h"

namespace tikra::invoicing {

struct BuildRequest {
  std::string projectId;
  std::optional<std::set<std::string, std::less<>>> entryIds;  // the selection, when one is set
  model::Ms now = 0;
  std::string language;
  bool preview = false;
  std::string id;  // the new invoice's id; a preview gets "invoice-preview-" + project id
};

Invoice buildInvoice(const model::State& state, const BuildRequest& request);

// The project's open entries (not invoiced) in ascending start time; `billableOnly` leaves out
// those marked not billable. Pointers into `state`.
std::vector<const model::Entry*> openEntries(const model::State& state, std::string_view projectId,
                                             bool billableOnly);

// The running number a new invoice gets now: the company's next number, raised to the next free
// number of its prefix.
std::int64_t nextInvoiceSeq(const model::State& state);

}  // namespace tikra::invoicing
