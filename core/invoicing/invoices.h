// The invoicing operations of a workspace, under the contract of core/masterdata/context.h:
// every check inside one tracker.change() before anything changes, so a refusal
// (tikra::UserError) leaves the state exactly as it was and emits no event. Each change names
// the invoice, the entries it locks or releases and, when it moves the number range, `company`.
// Stored invoices are never recomputed; only their status, canceledAt and sentAt change, and
// every other member (also those of a newer version) stays as stored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/invoicing/invoice_builder.h"
#include "core/masterdata/context.h"

namespace tikra::invoicing {

using masterdata::Context;
using masterdata::Outcome;

// An unsaved invoice: nothing is stored, no number consumed, no entry locked. The refusals of
// buildInvoice.
Invoice previewInvoice(const model::State& state, const BuildRequest& request);

// Builds (the refusals of buildInvoice), appends the invoice, sets nextInvoiceNumber to seq + 1
// and locks every included entry, all in the same change. Emits invoice:created {invoice};
// notice invoice.created {number}. `request.now` and `request.id` are set here.
Outcome<Invoice> createInvoice(Context& ctx, BuildRequest request);

// Cancels: errors.invoiceNotFound for an unknown id, errors.invoiceAlreadyCanceled; releases
// the entries the invoice locked, status "canceled", canceledAt now. The record and its number
// stay. Emits invoice:deleted {invoice, invoiceId}.
Outcome<model::Json> deleteInvoice(Context& ctx, std::string_view invoiceId);

// Removes the most recent unused invoice (errors.invoiceCannotDiscard unless `confirmedUnused`
// and no discard blocker; errors.invoiceNotFound for an unknown id), releases its entries and,
// while its number range is still the current one and nothing was numbered after it, gives its
// number back. Emits invoice:deleted {invoice, invoiceId, discarded: true}.
Outcome<model::Json> discardInvoice(Context& ctx, std::string_view invoiceId, bool confirmedUnused);

// Sets sentAt to `at` (or now) unless already set; there is no way back.
// errors.invoiceNotFound.
Outcome<model::Json> markInvoiceSent(Context& ctx, std::string_view invoiceId,
                                     std::optional<model::Ms> at);

// The project's stored invoices, newest issueDate first.
std::vector<model::Json> getProjectInvoices(const model::State& state, std::string_view projectId);

// The project's entries that are open (not invoiced), ascending start time; `billableOnly`
// leaves out those marked not billable.
std::vector<model::Entry> getOpenEntries(const model::State& state, std::string_view projectId,
                                         bool billableOnly);

}  // namespace tikra::invoicing
