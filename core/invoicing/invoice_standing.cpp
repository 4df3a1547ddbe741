/*
 * Decides where a stored invoice stands by reading two sources: the invoice records in
 * state.invoices and the per-invoice records that the dunning plugin keeps in its settings.
 * mostRecentInvoice ranks the invoices by a small snapshot of creation time, sequence number and
 * prefix. discardBlocker checks that ranking first, then the invoice's own sentAt, then the
 * dunning record, and returns the first reason found. isInvoicePaid and displayStatus use the same
 * dunning lookup, so "paid" means the same thing in every caller.
 */
#include "core/invoicing/invoice_standing.h"

#include "core/invoicing/invoice.h"

namespace tikra::invoicing {
namespace {

// Walks settings[kDunningPluginId].records[invoiceId] and gives nullptr as soon as a level is
// missing or is not an object. The pointer refers into the state's settings, and the helpers below
// take a nullptr to mean neither paid nor reminded.
const model::Json* dunningRecord(const model::State& state, std::string_view invoiceId) {
  const auto& settings = state.plugins.settings;
  const auto plugin = settings.find(std::string(kDunningPluginId));
  if (plugin == settings.end() || !plugin->is_object()) return nullptr;
  const auto records = plugin->find("records");
  if (records == plugin->end() || !records->is_object()) return nullptr;
  const auto record = records->find(std::string(invoiceId));
  return record != records->end() && record->is_object() ? &*record : nullptr;
}

bool paid(const model::Json* record) {
  if (!record) return false;
  const auto date = record->find("paidDate");
  return date != record->end() && !date->is_null();
}

// A non-empty history array is enough on its own. Otherwise only a numeric level counts, read as a
// double, so an absent level, a level of 0 or a string such as "2" means not reminded.
bool reminded(const model::Json* record) {
  if (!record) return false;
  const auto history = record->find("history");
  if (history != record->end() && history->is_array() && !history->empty()) return true;
  const auto level = record->find("level");
  return level != record->end() && level->is_number() && level->get<double>() != 0;
}

// Snapshot of the keys that mostRecentInvoice orders by, taken once per invoice.
struct Standing {
  model::Ms created = 0;
  std::int64_t seq = 0;
  std::string prefix;
};

Standing standingOf(const model::InvoiceRecord& record) {
  const auto& summary = record.summary();
  // A createdAt of 0 falls back to issueDate, so an invoice with createdAt 0 and issueDate 500
  // ranks as created at 500.
  return {summary.createdAt ? summary.createdAt : summary.issueDate, summary.seq, summary.prefix};
}

}  // namespace

std::optional<std::size_t> findInvoice(const model::State& state, std::string_view invoiceId) {
  for (std::size_t i = 0; i < state.invoices.size(); ++i) {
    if (state.invoices[i].id() == invoiceId) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> mostRecentInvoice(const model::State& state) {
  if (state.invoices.empty()) return std::nullopt;
  std::vector<Standing> standings;
  standings.reserve(state.invoices.size());
  for (const auto& record : state.invoices) standings.push_back(standingOf(record));
  // The >= lets the later list position win a tie. Creation times [5, 7, 7] give newest = 2.
  std::size_t newest = 0;
  for (std::size_t i = 1; i < standings.size(); ++i) {
    if (standings[i].created >= standings[newest].created) newest = i;
  }
  std::optional<std::size_t> recent;
  // The newest invoice is in its own prefix group, so recent is always set here. For example, in
  // prefix group "A", seq 4 created at 8 beats seq 3 created at 10.
  for (std::size_t i = 0; i < standings.size(); ++i) {
    if (standings[i].prefix != standings[newest].prefix) continue;
    if (!recent || standings[i].seq > standings[*recent].seq ||
        (standings[i].seq == standings[*recent].seq &&
         standings[i].created >= standings[*recent].created)) {
      recent = i;
    }
  }
  return recent;
}

std::optional<std::string> discardBlocker(const model::State& state, std::size_t index) {
  return discardBlocker(state, index, mostRecentInvoice(state));
}

std::optional<std::string> discardBlocker(const model::State& state, std::size_t index,
                                          std::optional<std::size_t> mostRecent) {
  // A nullopt mostRecent never equals an index. The checks run in a fixed order, so "sent" is
  // reported before "paid", and "paid" before "reminder".
  if (mostRecent != index) return "notLatest";
  const auto& record = state.invoices[index];
  if (invoiceFromJson(record.json()).sentAt) return "sent";
  const auto* dunning = dunningRecord(state, record.id());
  if (paid(dunning)) return "paid";
  if (reminded(dunning)) return "reminder";
  return std::nullopt;
}

bool isInvoicePaid(const model::State& state, std::string_view invoiceId) {
  return paid(dunningRecord(state, invoiceId));
}

// Canceled wins over everything; paid is looked up under the id parsed from the stored JSON.
std::string displayStatus(const model::State& state, std::size_t index) {
  const auto invoice = invoiceFromJson(state.invoices[index].json());
  if (invoice.status == InvoiceStatus::Canceled) return "canceled";
  if (isInvoicePaid(state, invoice.id)) return "paid";
  if (invoice.sentAt) return "sent";
  return "issued";
}

}  // namespace tikra::invoicing
