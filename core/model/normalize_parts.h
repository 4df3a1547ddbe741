// The normalisers of single parts, working on a value normalisation owns (internal to
// core/model). Each may move members out of `value`; a null pointer stands for an absent member.
// The public, copying forms are in core/model/normalize.h.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/model/normalize.h"

namespace tikra::model::detail {

// Ids of the records kept so far, for the checks of later steps. Views into the State's
// vectors: built only once the vector they point into is complete.
using IdSet = std::unordered_set<std::string_view>;
using ActivityIndex = std::unordered_map<std::string_view, const Activity*>;

Company takeCompany(Json* value);
Settings takeSettings(Json* value);
std::optional<Budget> readBudget(const Json* value);
Plugins takePlugins(Json* value);
std::optional<BlockedArea> takeBlockedArea(Json* value);

std::optional<Customer> takeCustomer(Json& value, Ms nowMs, const DefaultNames& names);
std::optional<Project> takeProject(Json& value, const IdSet& customers, Ms nowMs,
                                   const DefaultNames& names);
std::optional<Activity> takeActivity(Json& value, const IdSet& projects, Ms nowMs,
                                     const DefaultNames& names);
std::optional<Entry> takeEntry(Json& value, const IdSet& projects, const ActivityIndex& activities);
std::optional<ActiveTimer> takeActiveTimer(Json* value, const IdSet& projects,
                                           const ActivityIndex& activities);
std::optional<Json> takeInvoice(Json& value);

}  // namespace tikra::model::detail
