/*
 * Implements the part reader by forwarding each call to the same detail::take functions that a
 * whole-document load uses, so a single part ends up as loading would leave it. A RecordReader
 * builds, once, the reference sets that its collection's records are checked against. It then
 * takes any number of records with read. readMember handles the members that are not collections.
 * settleReferences runs after parts were replaced and re-checks what depends on several of them.
 */
#include "core/model/part_reader.h"

#include <stdexcept>

#include "core/model/normalize_parts.h"
#include "core/model/read_fields.h"
#include "core/model/state_json.h"

namespace tikra::model {

// These sets are built once per reader and held behind a unique_ptr, so the header needs only a
// forward declaration.
struct RecordReader::References {
  detail::IdSet customers;
  detail::IdSet projects;
  detail::ActivityIndex activities;
};

RecordReader::RecordReader(const State& state, std::string_view collection, Ms nowMs,
                           const DefaultNames& names)
    : nowMs_(nowMs), names_(names), references_(std::make_unique<References>()) {
  // Only the sets that the named collection needs are filled. A Project read through a reader made
  // for "customers" therefore sees no customers and loses every customer id.
  if (collection == "projects") references_->customers = detail::idsOf(state.customers);
  if (collection == "activities" || collection == "entries") {
    references_->projects = detail::idsOf(state.projects);
  }
  // The index holds pointers into state.activities, so that vector must stay unchanged while the
  // reader exists.
  if (collection == "entries") references_->activities = detail::activityIndexOf(state.activities);
}

RecordReader::~RecordReader() = default;

template <>
std::optional<Customer> RecordReader::read(Json& value) const {
  return detail::takeCustomer(value, nowMs_, names_);
}
template <>
std::optional<Project> RecordReader::read(Json& value) const {
  return detail::takeProject(value, references_->customers, nowMs_, names_);
}
template <>
std::optional<Activity> RecordReader::read(Json& value) const {
  return detail::takeActivity(value, references_->projects, nowMs_, names_);
}
template <>
std::optional<Entry> RecordReader::read(Json& value) const {
  return detail::takeEntry(value, references_->projects, references_->activities);
}
template <>
std::optional<InvoiceRecord> RecordReader::read(Json& value) const {
  return detail::takeInvoice(value);
}
template <>
std::optional<BlockedArea> RecordReader::read(Json& value) const {
  return detail::takeBlockedArea(&value);
}

void readMember(State& state, std::string_view name, Json& value) {
  // The stored version is ignored; the State keeps the version this program writes.
  if (name == "version") return;
  if (name == "activityScope") {
    state.activityScope = detail::readEnum(&value, parseActivityScope, ActivityScope::Project);
  } else if (name == "selectedProjectId") {
    // The stored selection is checked against the State's current projects and falls back to the
    // first project, or to none when there are no projects.
    state.selectedProjectId = detail::selectedProject(&value, state, detail::idsOf(state.projects));
  } else if (name == "activeTimer") {
    // Timer references are checked against the State's current projects and activities, so the
    // relevant collections should be read first.
    state.activeTimer = detail::takeActiveTimer(&value, detail::idsOf(state.projects),
                                                detail::activityIndexOf(state.activities));
  } else if (name == "company") {
    state.company = detail::takeCompany(&value);
    // After a new company replaces the old one, its next invoice number is raised above the
    // invoices already held.
    detail::raiseNextInvoiceNumber(state);
  } else if (name == "settings") {
    state.settings = detail::takeSettings(&value);
  } else if (name == "plugins") {
    state.plugins = detail::takePlugins(&value);
  } else {
    // Any other name, including every collection, is a caller error rather than data to skip.
    throw std::logic_error("no member of the state document outside its collections: " +
                           std::string(name));
  }
}

void settleReferences(State& state) {
  const auto projects = detail::idsOf(state.projects);
  if (!state.selectedProjectId || !projects.contains(*state.selectedProjectId)) {
    // Picks the selection again when it is empty or names a project that was replaced away.
    state.selectedProjectId = detail::selectedProject(nullptr, state, projects);
  }
  if (state.activeTimer) {
    // The timer goes back through JSON and is taken again. It is dropped if its project is gone,
    // and its activity is cleared if that activity no longer fits the project.
    auto timer = toJson(*state.activeTimer);
    state.activeTimer =
        detail::takeActiveTimer(&timer, projects, detail::activityIndexOf(state.activities));
  }
  detail::raiseNextInvoiceNumber(state);
}

}  // namespace tikra::model
