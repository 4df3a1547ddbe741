/*
 * Keeps what a change touched as a map from member name to nullopt (the whole member) or a set of
 * record ids, plus a flag for the whole document that absorbs everything named after it. Every
 * name is checked against the document's parts first, so a wrong name throws before anything is
 * recorded. merge keeps the wider claim for each member.
 */
#include "core/store/changes.h"

#include <stdexcept>

#include "core/model/document_parts.h"

namespace tikra::store {
namespace {

void requireMember(std::string_view name) {
  if (!model::isDocumentMember(name)) {
    throw std::logic_error("no member of the state document: " + std::string(name));
  }
}

}  // namespace

Changes::Changes(std::initializer_list<std::string_view> members) {
  for (const auto name : members) member(name);
}

Changes Changes::everything() {
  Changes changes;
  changes.all_ = true;
  return changes;
}

Changes& Changes::member(std::string_view name) {
  requireMember(name);
  // Assigning nullopt also widens a member already named by ids to the whole member.
  if (!all_) members_.insert_or_assign(std::string(name), std::nullopt);
  return *this;
}

Changes& Changes::record(std::string_view collection, std::string_view id) {
  recordsOf(collection);
  if (all_) return *this;
  // recordsOf has just made sure the entry exists, so find cannot miss here; a whole member
  // (nullopt) takes no ids and stays whole.
  auto& ids = members_.find(collection)->second;
  if (ids) ids->emplace(id);
  return *this;
}

Changes& Changes::recordsOf(std::string_view collection) {
  if (!model::isCollection(collection)) {
    throw std::logic_error("no collection of the state document: " + std::string(collection));
  }
  // try_emplace leaves an existing entry alone, so naming a collection by its records never
  // narrows a whole member or drops ids already named.
  if (!all_) members_.try_emplace(std::string(collection), IdSet{});
  return *this;
}

Changes& Changes::merge(const Changes& other) {
  if (all_) return *this;
  if (other.all_) {
    *this = everything();
    return *this;
  }
  for (const auto& [name, ids] : other.members_) {
    auto [it, added] = members_.try_emplace(name, ids);
    if (added || !it->second) continue;
    if (!ids) {
      it->second.reset();
    } else {
      it->second->insert(ids->begin(), ids->end());
    }
  }
  return *this;
}

bool Changes::touches(std::string_view member) const {
  return all_ || members_.contains(member);
}

std::vector<std::string> Changes::members() const {
  std::vector<std::string> names;
  for (const auto& [name, ids] : members_) names.push_back(name);
  return names;
}

const Changes::IdSet* Changes::ids(std::string_view member) const {
  if (all_) return nullptr;
  const auto it = members_.find(member);
  // Also nullptr for a member not named at all, so touches() is what tells that case apart.
  return it == members_.end() || !it->second ? nullptr : &*it->second;
}

nlohmann::json Changes::toJson() const {
  nlohmann::json ids = nlohmann::json::object();
  for (const auto& [name, named] : members_) {
    if (named) ids[name] = *named;
  }
  // A whole member appears in changed but not in ids, and one with an empty id set as an empty
  // array, so both round-trip; all() writes an empty changed, which fromJson reads back as
  // everything.
  return {{"changed", members()}, {"ids", std::move(ids)}};
}

Changes Changes::fromJson(const nlohmann::json& value) {
  if (!value.is_object()) return everything();
  const auto changed = value.find("changed");
  if (changed == value.end() || !changed->is_array() || changed->empty()) return everything();
  const auto ids = value.find("ids");
  const bool hasIds = ids != value.end() && ids->is_object();
  Changes changes;
  try {
    for (const auto& name : *changed) {
      const auto& member = name.get_ref<const std::string&>();
      if (!hasIds || !ids->contains(member)) {
        changes.member(member);
        continue;
      }
      changes.recordsOf(member);
      for (const auto& id : ids->at(member))
        changes.record(member, id.get_ref<const std::string&>());
    }
  } catch (const std::exception&) {
    return everything();
  }
  return changes;
}

}  // namespace tikra::store
