// What a change of a workspace's state touched, as the operation that made it names it: whole
// top-level members of the document, or single records of its six collections by id (a record
// added, changed, moved or removed). The store writes only what is named and the page re-reads
// only that, so an operation must name everything it touches. Nothing named at all means the
// whole document; so does everything().
// A name that is no member of the document is a mistake in the program, not in the data: it
// throws std::logic_error instead of letting a change go unwritten.
#pragma once

#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tikra::store {

class Changes {
 public:
  using IdSet = std::set<std::string, std::less<>>;

  Changes() = default;
  // Whole members.
  Changes(std::initializer_list<std::string_view> members);
  static Changes everything();

  Changes& member(std::string_view name);
  Changes& record(std::string_view collection, std::string_view id);
  // Names the collection by its records, none yet: for an operation that names the records it
  // touches as it finds them, and may find none.
  Changes& recordsOf(std::string_view collection);
  Changes& merge(const Changes& other);

  // Nothing named yet.
  bool empty() const { return !all_ && members_.empty(); }
  // The whole document.
  bool all() const { return all_; }
  bool touches(std::string_view member) const;
  // The members named, in name order (empty when all()).
  std::vector<std::string> members() const;
  // The ids named in `member`; nullptr when the whole member (or everything) is named.
  const IdSet* ids(std::string_view member) const;

  // The form the page and the store's log read: {"changed": [members], "ids": {member: [ids]}}.
  // A member listed in `changed` but absent from `ids` means any of its records; an empty
  // `changed` means anything.
  nlohmann::json toJson() const;
  // The inverse of toJson; anything it cannot read means the whole document.
  static Changes fromJson(const nlohmann::json& value);

  bool operator==(const Changes&) const = default;

 private:
  bool all_ = false;
  // member → the ids named in it, or nullopt for the whole member
  std::map<std::string, std::optional<IdSet>, std::less<>> members_;
};

}  // namespace tikra::store
