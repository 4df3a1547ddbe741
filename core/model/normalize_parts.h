// The normalisers of single parts (internal to core/model). Given a `Json` they may move members
// out of it; given a `const Json` they copy what they keep. A null pointer stands for an absent
// member. The public forms are in core/model/normalize.h.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/model/normalize.h"

namespace tikra::model::detail {

// Ids of the records kept so far, for the checks of later steps. Views into the State's
// vectors: built only once the vector they point into is complete.
using IdSet = std::unordered_set<std::string_view>;
using ActivityIndex = std::unordered_map<std::string_view, const Activity*>;

template <typename Record>
IdSet idsOf(const std::vector<Record>& records) {
  IdSet ids;
  ids.reserve(records.size());
  for (const auto& record : records) ids.insert(record.id);
  return ids;
}
// The first activity with an id wins, as a lookup by id over the list would find it.
ActivityIndex activityIndexOf(const std::vector<Activity>& activities);

// Each normaliser exists for `Json` (moves out of the source) and `const Json` (copies).
template <typename J>
Company takeCompany(J* value);
template <typename J>
Settings takeSettings(J* value);
std::optional<Budget> readBudget(const Json* value);
template <typename J>
Plugins takePlugins(J* value);
template <typename J>
std::optional<BlockedArea> takeBlockedArea(J* value);

template <typename J>
std::optional<Customer> takeCustomer(J& value, Ms nowMs, const DefaultNames& names);
template <typename J>
std::optional<Project> takeProject(J& value, const IdSet& customers, Ms nowMs,
                                   const DefaultNames& names);
template <typename J>
std::optional<Activity> takeActivity(J& value, const IdSet& projects, Ms nowMs,
                                     const DefaultNames& names);
template <typename J>
std::optional<Entry> takeEntry(J& value, const IdSet& projects, const ActivityIndex& activities);
template <typename J>
std::optional<ActiveTimer> takeActiveTimer(J* value, const IdSet& projects,
                                           const ActivityIndex& activities);
template <typename J>
std::optional<InvoiceRecord> takeInvoice(J& value);

// The stored selection when it names a kept project, else the first project (null without).
std::optional<std::string> selectedProject(const Json* stored, const State& state,
                                           const IdSet& projects);
// Raises company.nextInvoiceNumber to the next number no invoice of its prefix holds.
void raiseNextInvoiceNumber(State& state);

}  // namespace tikra::model::detail
