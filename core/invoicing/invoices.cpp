/*
 * Implements the invoice operations. Each one runs its checks and edits inside a single
 * ctx.tracker.change lambda that captures its inputs by copy, and it emits its hook event only
 * after that change has returned. Invoices are located by a linear id search and edited as JSON
 * copies, which are then wrapped back into InvoiceRecord. Entries are tied to an invoice through
 * invoiced and invoiceId. createInvoice sets them, deleteInvoice and discardInvoice clear them
 * through releaseEntries, and each entry they touch is recorded in the change set.
 */
#include "core/invoicing/invoices.h"

#include <algorithm>
#include <set>

#include "core/invoicing/invoice_standing.h"
#include "core/model/ids.h"
#include "core/model/invoice_number.h"
#include "core/util/user_error.h"

namespace tikra::invoicing {
namespace {

// Throws inside the change lambda, before anything has been edited.
std::size_t requireInvoice(const model::State& state, std::string_view invoiceId) {
  const auto index = findInvoice(state, invoiceId);
  if (!index) throw UserError("errors.invoiceNotFound");
  return *index;
}

// Opens every entry the invoice locked and names it in `changes`.
void releaseEntries(model::State& state, std::string_view invoiceId, store::Changes& changes) {
  // Matches on invoiceId alone and also clears externalLock, so every entry pointing at the
  // invoice reopens whatever its project is.
  for (auto& entry : state.entries) {
    if (entry.invoiceId != invoiceId) continue;
    entry.invoiced = false;
    entry.invoiceId.reset();
    entry.externalLock = false;
    changes.record("entries", entry.id);
  }
}

// The change set that each operation declares up front: the invoice record plus the entries
// collection. The lambdas add individual entry ids with changes.record.
store::Changes invoiceChanged(std::string_view id) {
  return store::Changes().record("invoices", id).recordsOf("entries");
}

model::Json deletedPayload(const model::Json& invoice, bool discarded) {
  model::Json payload = {{"invoice", invoice}, {"invoiceId", invoice.at("id")}};
  if (discarded) payload["discarded"] = true;
  return payload;
}

}  // namespace

// Works on a copy, so the caller's request keeps its preview flag.
Invoice previewInvoice(const model::State& state, const BuildRequest& request) {
  auto preview = request;
  preview.preview = true;
  return buildInvoice(state, preview);
}

// The time and id are fixed before the change and captured by value, so the stored id, the event
// timestamp and the returned invoice agree.
Outcome<Invoice> createInvoice(Context& ctx, BuildRequest request) {
  request.now = ctx.now();
  request.preview = false;
  request.id = model::createId("invoice", request.now);
  const auto invoice = ctx.tracker.change(
      [request](model::State& state, store::Changes& changes) {
        auto created = buildInvoice(state, request);
        state.invoices.emplace_back(toJson(created));
        // An invoice with seq 41 leaves nextInvoiceNumber at 42.
        state.company.nextInvoiceNumber = created.seq + 1;
        // An entry is locked only if it is listed in entryIds, belongs to the same project, is
        // still open and is billable; any other listed entry is left untouched.
        const std::set<std::string_view> included(created.entryIds.begin(), created.entryIds.end());
        for (auto& entry : state.entries) {
          if (entry.projectId != created.projectId || entry.invoiced || !entry.billable ||
              !included.contains(entry.id)) {
            continue;
          }
          entry.invoiced = true;
          entry.invoiceId = created.id;
          changes.record("entries", entry.id);
        }
        return created;
      },
      invoiceChanged(request.id).member("company"));
  // Emitted only after the change returned, so a refusal thrown by buildInvoice emits nothing.
  ctx.hooks.emit("invoice:created", {{"invoice", toJson(invoice)}}, request.now);
  return {invoice, {"invoice.created", {{"number", invoice.number}}}};
}

Outcome<model::Json> deleteInvoice(Context& ctx, std::string_view invoiceId) {
  const auto now = ctx.now();
  const auto canceled = ctx.tracker.change(
      [id = std::string(invoiceId), now](model::State& state, store::Changes& changes) {
        const auto index = requireInvoice(state, id);
        // The JSON copy keeps every stored member, and only status and canceledAt are overwritten
        // before the record is rebuilt.
        auto record = state.invoices[index].json();
        // A second cancel is refused, which also keeps the first canceledAt.
        if (record["status"] == "canceled") throw UserError("errors.invoiceAlreadyCanceled");
        record["status"] = "canceled";
        record["canceledAt"] = now;
        state.invoices[index] = model::InvoiceRecord(record);
        releaseEntries(state, id, changes);
        return record;
      },
      invoiceChanged(invoiceId));
  ctx.hooks.emit("invoice:deleted", deletedPayload(canceled, false), now);
  return {canceled, {"invoice.notices.canceled"}};
}

Outcome<model::Json> discardInvoice(Context& ctx, std::string_view invoiceId,
                                    bool confirmedUnused) {
  const auto now = ctx.now();
  const auto removed = ctx.tracker.change(
      [id = std::string(invoiceId), confirmedUnused](model::State& state, store::Changes& changes) {
        const auto index = requireInvoice(state, id);
        // A missing confirmation is refused even when nothing blocks the discard, and the blocker
        // is computed on the state inside this change.
        if (!confirmedUnused || discardBlocker(state, index)) {
          throw UserError("errors.invoiceCannotDiscard");
        }
        // Copied before the erase, because the index is no longer valid afterwards.
        const auto record = state.invoices[index].json();
        const auto invoice = invoiceFromJson(record);
        // Erasing first means nextFreeInvoiceNumber below no longer sees this invoice's number as
        // taken.
        state.invoices.erase(state.invoices.begin() + static_cast<std::ptrdiff_t>(index));
        releaseEntries(state, id, changes);
        const auto prefix = invoice.company.find("invoiceNumberPrefix");
        // The prefix comes from the invoice's own company snapshot, and a missing or non-string
        // value counts as "".
        const std::string snapshotPrefix = prefix != invoice.company.end() && prefix->is_string()
                                               ? prefix->get<std::string>()
                                               : "";
        auto& company = state.company;
        // The number is returned only when nothing was numbered after this invoice in the current
        // range. For example, with seq 42 and next 43, next becomes max(42, the next free number),
        // so it never drops below 42.
        if (company.invoiceNumberPrefix == snapshotPrefix &&
            company.nextInvoiceNumber == invoice.seq + 1) {
          company.nextInvoiceNumber =
              std::max(invoice.seq,
                       model::nextFreeInvoiceNumber(state.invoices, company.invoiceNumberPrefix));
          // company joins the change set only when its number was actually moved.
          changes.member("company");
        }
        return record;
      },
      invoiceChanged(invoiceId));
  ctx.hooks.emit("invoice:deleted", deletedPayload(removed, true), now);
  return {removed, {"invoice.notices.discarded"}};
}

Outcome<model::Json> markInvoiceSent(Context& ctx, std::string_view invoiceId,
                                     std::optional<model::Ms> at) {
  const auto sentAt = at.value_or(ctx.now());
  const auto marked = ctx.tracker.change(
      [id = std::string(invoiceId), sentAt](model::State& state) {
        const auto index = requireInvoice(state, id);
        auto record = state.invoices[index].json();
        if (!invoiceFromJson(record).sentAt) {
          record["sentAt"] = sentAt;
          state.invoices[index] = model::InvoiceRecord(record);
        }
        return record;
      },
      store::Changes().record("invoices", invoiceId));
  return {marked, {"invoice.notices.markedSent"}};
}

// The stable sort keeps invoices with equal issueDate in their state.invoices order.
std::vector<model::Json> getProjectInvoices(const model::State& state, std::string_view projectId) {
  std::vector<std::pair<model::Ms, model::Json>> found;
  for (const auto& record : state.invoices) {
    const auto& summary = record.summary();
    if (summary.projectId == projectId) found.emplace_back(summary.issueDate, record.json());
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<model::Json> invoices;
  for (auto& [issued, json] : found) invoices.push_back(std::move(json));
  return invoices;
}

std::vector<model::Entry> getOpenEntries(const model::State& state, std::string_view projectId,
                                         bool billableOnly) {
  std::vector<model::Entry> open;
  // Copies the entries, in the order that openEntries yields them.
  for (const auto* entry : openEntries(state, projectId, billableOnly)) open.push_back(*entry);
  return open;
}

}  // namespace tikra::invoicing
