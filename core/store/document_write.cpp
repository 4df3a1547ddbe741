/*
 * Turns a state and a Changes into the texts one write stores: for each document part, in
 * kDocumentParts order, a touched plain member becomes one serialised text and a touched
 * collection a CollectionWrite. A collection named as a whole is serialised record by record;
 * otherwise only its named records are, in collection order, each tagged with its predecessor's id
 * and occurrence so the store can put it back in place.
 */
#include "core/store/document_write.h"

#include <unordered_map>
#include <unordered_set>

#include "core/model/document_parts.h"
#include "core/model/state_json.h"

namespace tikra::store {
namespace {

// Asks whether an id is one of a few named ones. Most writes name one or two records of a
// collection that may hold a hundred thousand: comparing each id with those few costs less
// than hashing every id of the collection.
class IdMatcher {
 public:
  // At most kFew ids are kept in a vector and compared one by one; more go into a hash set. Both
  // hold views, so the ids passed in must outlive the matcher.
  template <typename Ids>
  explicit IdMatcher(const Ids& ids) {
    if (ids.size() <= kFew) {
      few_.assign(ids.begin(), ids.end());
    } else {
      many_.insert(ids.begin(), ids.end());
    }
  }

  bool contains(std::string_view id) const {
    if (!many_.empty()) return many_.contains(id);
    for (const auto named : few_) {
      if (named == id) return true;
    }
    return false;
  }

 private:
  static constexpr std::size_t kFew = 8;
  std::vector<std::string_view> few_;
  std::unordered_set<std::string_view> many_;
};

template <typename Record>
RecordText textOf(const Record& record) {
  RecordText text{model::recordId(record), {}, std::nullopt};
  model::appendRecord(text.text, record);
  return text;
}

// For each record at `found` (ascending indexes), the record before it: its id, and how many
// records with that id come before that one.
template <typename Record>
void placeAfterPredecessors(const std::vector<Record>& records,
                            const std::vector<std::size_t>& found, std::vector<RecordText>& texts) {
  std::vector<std::string_view> predecessors;
  for (const auto index : found) {
    if (index > 0) predecessors.push_back(model::recordId(records[index - 1]));
  }
  if (predecessors.empty()) return;
  const IdMatcher counted(predecessors);
  std::unordered_map<std::string_view, int> seen;
  // Only the first found index can be 0; that record has no predecessor and keeps after = nullopt.
  std::size_t next = found.front() == 0 ? 1 : 0;
  // Scans from the start counting only predecessor ids, and stops once every found record is
  // placed. Example: ids [a, b, a, c] with c found at 3: its predecessor is index 2, an a already
  // counted once, so c goes after {a, 1}.
  for (std::size_t at = 0; next < found.size(); ++at) {
    const std::string_view id = model::recordId(records[at]);
    if (!counted.contains(id)) continue;
    int& count = seen[id];
    while (next < found.size() && found[next] - 1 == at) {
      texts[next].after = RecordPlace{std::string(id), count};
      ++next;
    }
    // Counted after placing, so occurrence is how many records with the same id come before the
    // predecessor.
    ++count;
  }
}

template <typename Record>
CollectionWrite collectionWrite(std::string_view name, const std::vector<Record>& records,
                                const Changes::IdSet* ids) {
  CollectionWrite write{std::string(name), ids == nullptr, {}, {}};
  if (write.whole) {
    write.records.reserve(records.size());
    for (const auto& record : records) write.records.push_back(textOf(record));
    return write;
  }
  write.ids.assign(ids->begin(), ids->end());
  if (ids->empty()) return write;
  const IdMatcher named(*ids);
  std::vector<std::size_t> found;
  for (std::size_t index = 0; index < records.size(); ++index) {
    if (named.contains(model::recordId(records[index]))) found.push_back(index);
  }
  for (const auto index : found) write.records.push_back(textOf(records[index]));
  placeAfterPredecessors(records, found, write.records);
  for (std::size_t i = 1; i < found.size(); ++i) {
    // True when the record directly follows the previous written one; found [4, 5, 9] gives false,
    // true, false.
    write.records[i].afterPrevious = found[i] == found[i - 1] + 1;
  }
  return write;
}

}  // namespace

DocumentWrite documentWrite(const model::State& state, const Changes& changes) {
  // Empty changes become everything here, and the ids pointers taken below point into this stored
  // copy.
  DocumentWrite write{changes.empty() ? Changes::everything() : changes, {}, {}};
  for (const auto& part : model::kDocumentParts) {
    if (!write.changes.touches(part.name)) continue;
    if (!part.collection) {
      MemberWrite member{std::string(part.name), {}};
      model::appendMember(member.text, state, part.name);
      write.members.push_back(std::move(member));
      continue;
    }
    const auto* ids = write.changes.ids(part.name);
    write.collections.push_back(model::withCollection(state, part.name, [&](const auto& records) {
      return collectionWrite(part.name, records, ids);
    }));
  }
  return write;
}

}  // namespace tikra::store
