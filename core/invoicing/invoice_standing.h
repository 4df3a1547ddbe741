// Where an invoice stands: which invoice is the most recent one, whether an invoice may still be
// discarded, whether it is paid, and the status a list shows. Read from the stored records and
// the dunning plugin's records (its settings under `records`, keyed by invoice id: a `paidDate`
// other than null means paid; a non-empty `history` or a non-zero `level` means reminded).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/model/state.h"

namespace tikra::invoicing {

inline constexpr std::string_view kDunningPluginId = "tikranext.dunning";

// Index into state.invoices of the most recent invoice: among the invoices whose prefix snapshot
// (company.invoiceNumberPrefix, "" when missing) equals that of the newest one (greatest
// createdAt, else issueDate; on a tie the later in the list), the one with the highest seq (on a
// tie the newer, then the later). Canceled invoices take part. nullopt without invoices.
std::optional<std::size_t> mostRecentInvoice(const model::State& state);

// "notLatest", "sent", "paid", "reminder", or nullopt when the invoice may be discarded.
// `index` is a position in state.invoices.
std::optional<std::string> discardBlocker(const model::State& state, std::size_t index);
// The same, with mostRecentInvoice(state) already known (a list asks it once for all rows).
std::optional<std::string> discardBlocker(const model::State& state, std::size_t index,
                                          std::optional<std::size_t> mostRecent);

bool isInvoicePaid(const model::State& state, std::string_view invoiceId);

// "canceled", "paid", "sent" or "issued", the first that applies.
std::string displayStatus(const model::State& state, std::size_t index);

// Position of the invoice in state.invoices, or nullopt.
std::optional<std::size_t> findInvoice(const model::State& state, std::string_view invoiceId);

}  // namespace tikra::invoicing
