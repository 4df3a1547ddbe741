// The invoice panel of the selected project: its open billable time priced as the invoice would
// price it (the same quarter-hour rounding and cent arithmetic, tax on the net, so the panel and
// the stored invoice never differ by a cent), the first reason an invoice cannot be created yet,
// and the project's invoices with what each one still allows.
//   blocker   the first of selectProject, company (name or address blank), bank (IBAN blank),
//             customer (none assigned, customers exist), customerSetup (no customers at all),
//             rate (not above 0), entries (no open billable entry); null when none
//   openBillableCount / openNonBillableCount   the open entries counted (after `entryIds`)
//   canPreview / canCreate   previewing needs everything but the bank details
//   invoices  newest issueDate first, as invoice_lists.h writes each row
// `entryIds`, when given, limits the open entries to a selection.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/state.h"

namespace tikra::invoicing {

model::Json invoicePanel(const model::State& state, std::optional<std::string_view> projectId,
                         const std::optional<std::set<std::string, std::less<>>>& entryIds);

// What a selection of entries offers to invoice: {projectId, billable} of each of the given
// entries that exists, in workspace order (ui/src/tracking/invoice_handover.ts decides).
model::Json handOverRows(const model::State& state, const std::vector<std::string>& entryIds);

}  // namespace tikra::invoicing
