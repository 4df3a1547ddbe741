#include <array>

#include "core/model/normalize_parts.h"
#include "core/model/read_fields.h"

namespace tikra::model {

// The first activity with an id wins, as a lookup by id over the list would find it.
detail::ActivityIndex detail::activityIndexOf(const std::vector<Activity>& activities) {
  ActivityIndex index;
  index.reserve(activities.size());
  for (const auto& activity : activities) index.emplace(activity.id, &activity);
  return index;
}

namespace {

using detail::ActivityIndex;
using detail::activityIndexOf;
using detail::IdSet;
using detail::idsOf;
using detail::textOf;

constexpr std::array<std::string_view, 3> kLegacyKeys{"tikranext-v1", "tikralite-v1",
                                                      "project-time-tracker-v1"};
constexpr std::array<std::string_view, 6> kCollections{"customers", "projects", "activities",
                                                       "entries",   "invoices", "blockedAreas"};

template <typename J>
J* memberOf(J& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Members of the six collections that hold neither a list nor null. Records taken while parsing
// came from a list, so their member being gone from the tree is no sign of anything.
template <typename J>
std::vector<std::string> unreadableCollections(J& document) {
  std::vector<std::string> names;
  for (std::string_view key : kCollections) {
    const J* member = memberOf(document, key);
    if (member != nullptr && !member->is_array() && !member->is_null()) names.emplace_back(key);
  }
  return names;
}

NormalizeResult noDocument() {
  NormalizeResult result;
  result.replaced = true;
  return result;
}

// Runs `take` over the array member `key`; returns how many records it refused (0 when the
// member is not an array, since then there was nothing to drop).
template <typename J, typename Record, typename Take>
int takeAll(J& document, std::string_view key, std::vector<Record>& out, Take take) {
  J* records = memberOf(document, key);
  if (records == nullptr || !records->is_array()) return 0;
  out.reserve(records->size());
  for (auto& record : *records) {
    if (auto kept = take(record)) out.push_back(std::move(*kept));
  }
  return static_cast<int>(records->size() - out.size());
}

// Records of `document` normalised while it was parsed; its own member is then gone.
struct Taken {
  TakenEntries* entries = nullptr;
  TakenInvoices* invoices = nullptr;
};

// Moves the records taken while parsing into `out` when the document's tree no longer holds
// the member; otherwise normalises the member's records with `take`.
template <typename J, typename Record, typename TakeOne>
int takeMember(J& document, std::string_view key, TakenRecords<Record>* taken,
               std::vector<Record>& out, TakeOne take) {
  if (taken != nullptr && memberOf(document, key) == nullptr) {
    out = std::move(taken->kept);
    return taken->dropped;
  }
  return takeAll(document, key, out, take);
}

// The steps in their fixed order; `document` is an object.
template <typename J>
NormalizeResult normalizeDocument(J& document, std::int64_t nowMs, const DefaultNames& names,
                                  Taken taken = {}) {
  NormalizeResult result;
  State& state = result.state;
  DroppedCounts& dropped = result.dropped;
  result.unreadable = unreadableCollections(document);

  state.activityScope = detail::readEnum(memberOf(document, "activityScope"), parseActivityScope,
                                         ActivityScope::Project);

  dropped.customers = takeAll(document, "customers", state.customers, [&](J& record) {
    return detail::takeCustomer(record, nowMs, names);
  });
  const IdSet customerIds = idsOf(state.customers);

  dropped.projects = takeAll(document, "projects", state.projects, [&](J& record) {
    return detail::takeProject(record, customerIds, nowMs, names);
  });
  const IdSet projectIds = idsOf(state.projects);

  dropped.activities = takeAll(document, "activities", state.activities, [&](J& record) {
    return detail::takeActivity(record, projectIds, nowMs, names);
  });
  const ActivityIndex activities = activityIndexOf(state.activities);

  dropped.entries = takeMember(document, "entries", taken.entries, state.entries, [&](J& record) {
    return detail::takeEntry(record, projectIds, activities);
  });
  dropped.invoices = takeMember(document, "invoices", taken.invoices, state.invoices,
                                [](J& record) { return detail::takeInvoice(record); });

  state.company = detail::takeCompany(memberOf(document, "company"));
  detail::raiseNextInvoiceNumber(state);

  state.settings = detail::takeSettings(memberOf(document, "settings"));
  state.plugins = detail::takePlugins(memberOf(document, "plugins"));
  dropped.blockedAreas = takeAll(document, "blockedAreas", state.blockedAreas,
                                 [](J& record) { return detail::takeBlockedArea(&record); });

  state.selectedProjectId =
      detail::selectedProject(memberOf(document, "selectedProjectId"), state, projectIds);
  state.activeTimer =
      detail::takeActiveTimer(memberOf(document, "activeTimer"), projectIds, activities);

  result.droppedTotal = dropped.total();
  return result;
}

// Finds the document inside a backup ({data: document}) or a legacy export, where it may also
// be stored as JSON text (then parsed into `parsed`). Null when that leads to no object.
template <typename J>
J* findDocument(J& raw, Json& parsed) {
  if (!raw.is_object()) return nullptr;
  if (J* data = memberOf(raw, "data"); data != nullptr && data->is_object()) return data;
  for (std::string_view key : kLegacyKeys) {
    J* legacy = memberOf(raw, key);
    if (legacy == nullptr || legacy->is_null()) continue;
    if (legacy->is_string()) {
      parsed = Json::parse(textOf(*legacy), nullptr, false);
      return parsed.is_object() ? &parsed : nullptr;
    }
    return legacy->is_object() ? legacy : nullptr;
  }
  return &raw;
}

// Anything that does not lead to an object gives a new empty document.
template <typename J>
NormalizeResult unwrapAndNormalize(J& raw, std::int64_t nowMs, const DefaultNames& names,
                                   Taken taken = {}) {
  Json parsed;
  J* document = findDocument(raw, parsed);
  if (document == nullptr) return noDocument();
  if (document == &raw) return normalizeDocument(raw, nowMs, names, taken);
  if (document == &parsed) return normalizeDocument(parsed, nowMs, names);
  return normalizeDocument(*document, nowMs, names);
}

}  // namespace

namespace detail {

std::optional<std::string> selectedProject(const Json* stored, const State& state,
                                           const IdSet& projects) {
  if (isString(stored) && projects.contains(textOf(*stored))) return stored->get<std::string>();
  if (state.projects.empty()) return std::nullopt;
  return state.projects.front().id;
}

void raiseNextInvoiceNumber(State& state) {
  state.company.nextInvoiceNumber =
      std::max(state.company.nextInvoiceNumber,
               nextFreeInvoiceNumber(state.invoices, state.company.invoiceNumberPrefix));
}

}  // namespace detail

int DroppedCounts::total() const {
  return customers + projects + activities + entries + invoices + blockedAreas;
}

Json DroppedCounts::toJson() const {
  return Json{{"customers", customers}, {"projects", projects}, {"activities", activities},
              {"entries", entries},     {"invoices", invoices}, {"blockedAreas", blockedAreas}};
}

const Json* unwrapStateDocument(const Json& raw, Json& parsed) {
  return findDocument(raw, parsed);
}

Json* unwrapStateDocument(Json& raw, Json& parsed) {
  return findDocument(raw, parsed);
}

NormalizeResult normalizeState(const Json& raw, std::int64_t nowMs, const DefaultNames& names) {
  return unwrapAndNormalize(raw, nowMs, names);
}

NormalizeResult normalizeState(Json&& raw, std::int64_t nowMs, const DefaultNames& names) {
  return unwrapAndNormalize(raw, nowMs, names);
}

NormalizeResult normalizeState(ParsedDocument&& parsed, std::int64_t nowMs,
                               const DefaultNames& names) {
  return unwrapAndNormalize(
      parsed.value, nowMs, names,
      {parsed.entries ? &*parsed.entries : nullptr, parsed.invoices ? &*parsed.invoices : nullptr});
}

}  // namespace tikra::model
