// The state document as the store keeps it: its thirteen top-level members in their stored
// order, six of which are collections of records that each carry an `id`. A change names the
// parts it touched (core/store/changes.h), the store writes one row per member and per record,
// and reading the parts back in this order gives the document serializeState writes.
// Ids are not unique by rule (normalisation keeps duplicates), so a record is found by its id
// and by which of the records with that id it is.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/model/state.h"

namespace tikra::model {

struct DocumentPart {
  std::string_view name;
  bool collection = false;
};

inline constexpr std::array<DocumentPart, 13> kDocumentParts{{
    {"version", false},
    {"activityScope", false},
    {"selectedProjectId", false},
    {"projects", true},
    {"activities", true},
    {"entries", true},
    {"activeTimer", false},
    {"customers", true},
    {"invoices", true},
    {"blockedAreas", true},
    {"company", false},
    {"settings", false},
    {"plugins", false},
}};

// The collections in the order a whole load normalises them: each is checked against those
// before it (customers before projects before activities before entries).
inline constexpr std::array<std::string_view, 6> kCollectionsInLoadOrder{
    "customers", "projects", "activities", "entries", "invoices", "blockedAreas"};

bool isDocumentMember(std::string_view name);
bool isCollection(std::string_view name);

inline const std::string& recordId(const Customer& record) {
  return record.id;
}
inline const std::string& recordId(const Project& record) {
  return record.id;
}
inline const std::string& recordId(const Activity& record) {
  return record.id;
}
inline const std::string& recordId(const Entry& record) {
  return record.id;
}
inline const std::string& recordId(const InvoiceRecord& record) {
  return record.id();
}
inline const std::string& recordId(const BlockedArea& record) {
  return record.id;
}

// Calls fn with the vector of the collection `name` (one of the six); returns what fn returns.
template <typename S, typename Fn>
decltype(auto) withCollection(S& state, std::string_view name, Fn&& fn) {
  if (name == "customers") return std::forward<Fn>(fn)(state.customers);
  if (name == "projects") return std::forward<Fn>(fn)(state.projects);
  if (name == "activities") return std::forward<Fn>(fn)(state.activities);
  if (name == "entries") return std::forward<Fn>(fn)(state.entries);
  if (name == "invoices") return std::forward<Fn>(fn)(state.invoices);
  return std::forward<Fn>(fn)(state.blockedAreas);
}

}  // namespace tikra::model
