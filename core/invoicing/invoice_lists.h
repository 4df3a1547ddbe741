// The invoice lists of the views: one row per stored invoice as every list shows it (the panel's
// "Previous invoices", the invoice overview), and the projects a billing-only workspace invoices.
//   invoice row   id, number, projectId, projectName (the project's current name, else the
//                 invoice's), customerName (the invoice's copy; null when blank), issueDate,
//                 createdAt, grossTotal, status ("canceled", "paid", "sent", "issued"),
//                 discardBlocker, canMarkSent, canCancel
//   billing project   id, name, archived, hourlyRate, customerName and customerAddressLine (the
//                 first non-blank address line; null when none), openBillableMs, invoiceCount
#pragma once

#include <cstddef>
#include <optional>

#include "core/model/state.h"

namespace tikra::invoicing {

// `record`: state.invoices[index] read back; `mostRecent`: mostRecentInvoice(state), asked once
// for a whole list.
model::Json invoiceRow(const model::State& state, std::size_t index, const model::Json& record,
                       std::optional<std::size_t> mostRecent);

// Every stored invoice in workspace order (the view sorts).
model::Json invoiceOverview(const model::State& state);

// Every project in workspace order (the view filters and sorts).
model::Json billingProjects(const model::State& state);

}  // namespace tikra::invoicing
