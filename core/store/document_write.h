// What one write of a workspace's state stores: the texts (as serializeState writes them) of the
// members and records a change named (changes.h), and where each record goes. A record is placed
// right after the record before it in its collection, named by its id and by which of the
// records with that id it is; records that were not named keep their places, since an operation
// names every record it adds, removes or moves.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/state.h"
#include "core/store/changes.h"

namespace tikra::store {

struct RecordPlace {
  std::string id;
  int occurrence = 0;  // 0: the first record with this id in the collection

  bool operator==(const RecordPlace&) const = default;
};

struct RecordText {
  std::string id;
  std::string text;
  std::optional<RecordPlace> after;  // nullopt: first in its collection
  // `after` is the record this write places just before this one (records added in a run).
  bool afterPrevious = false;
};

struct CollectionWrite {
  std::string name;
  // Every record of the collection is written, and every stored one goes. Otherwise every
  // stored record with one of `ids` goes, and `records` (those of `ids` the document holds, in
  // collection order) take their places.
  bool whole = false;
  std::vector<std::string> ids;
  std::vector<RecordText> records;
};

struct MemberWrite {
  std::string name;
  std::string text;
};

struct DocumentWrite {
  Changes changes;  // what this write stores; all() for the whole document
  std::vector<MemberWrite> members;
  std::vector<CollectionWrite> collections;
};

// The write of `changes` (everything when they name nothing) from `state`.
DocumentWrite documentWrite(const model::State& state, const Changes& changes);

}  // namespace tikra::store
