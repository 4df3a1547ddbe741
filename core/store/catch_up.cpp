/*
 * Brings an in-memory state up to date with the stored parts that a Changes names. Everything
 * changed means the whole stored state is taken. Otherwise readParts first reads and parses the
 * touched collections and the other touched members. place then merges each collection into the
 * state's vector, either replacing it or swapping in only the named records at their stored
 * places. A place that cannot be found makes the whole stored state replace the partial merge.
 */
#include "core/store/catch_up.h"

#include <algorithm>

#include "core/model/document_parts.h"
#include "core/model/part_reader.h"
#include "core/util/ordered_parse.h"

namespace tikra::store {
namespace {

// Beyond this many named records, finding each one's place by a walk over its collection costs
// more than reading the whole collection.
constexpr std::size_t kPlacedRecords = 64;

struct ReadCollection {
  std::string_view name;
  const Changes::IdSet* ids = nullptr;  // null: the whole collection
  std::vector<StoredRecord> rows;
  std::vector<model::Json> values;
};

struct ReadMember {
  std::string_view name;
  model::Json value;
};

struct ReadParts {
  std::vector<ReadCollection> collections;  // in load order
  std::vector<ReadMember> members;
};

ReadParts readParts(const Changes& parts, StoredState& stored) {
  ReadParts read;
  for (const auto name : model::kCollectionsInLoadOrder) {
    if (!parts.touches(name)) continue;
    ReadCollection collection{name, parts.ids(name), {}, {}};
    collection.rows = stored.records(name, collection.ids);
    // With 100 named ids yielding 100 rows, 100 > 64, so the whole collection is read instead. Its
    // ids are cleared, so place replaces the collection outright.
    if (collection.ids && collection.rows.size() > kPlacedRecords) {
      collection.ids = nullptr;
      collection.rows = stored.records(name, nullptr);
    }
    collection.values.reserve(collection.rows.size());
    for (auto& row : collection.rows) {
      collection.values.push_back(parseOrdered(row.text));
      // Each row's text is released once parsed; only the parsed values and each row's `after`
      // place are used later.
      row.text = std::string();
    }
    read.collections.push_back(std::move(collection));
  }
  for (const auto& part : model::kDocumentParts) {
    if (part.collection || !parts.touches(part.name)) continue;
    if (const auto text = stored.member(part.name)) {
      read.members.push_back({part.name, parseOrdered(*text)});
    }
  }
  return read;
}

// The index right after the `place.occurrence`-th record with id `place.id`.
template <typename Record>
std::optional<std::size_t> indexAfter(const std::vector<Record>& records,
                                      const RecordPlace& place) {
  int seen = 0;
  for (std::size_t index = 0; index < records.size(); ++index) {
    if (model::recordId(records[index]) != place.id) continue;
    // Occurrences count from 0. Place {id "a", occurrence 1} in a, b, a, c matches the second "a"
    // at index 2 and returns 3.
    if (seen++ == place.occurrence) return index + 1;
  }
  return std::nullopt;
}

// False when a record's place is not in `records`.
template <typename Record>
bool place(std::vector<Record>& records, ReadCollection& read, const model::RecordReader& reader) {
  if (!read.ids) {
    records.clear();
    records.reserve(read.values.size());
    for (auto& value : read.values) {
      if (auto record = reader.read<Record>(value)) records.push_back(std::move(*record));
    }
    return true;
  }
  // Every named record is removed first, so a named id that yields no row stays removed, and a
  // re-read record is never duplicated.
  std::erase_if(records,
                [&](const Record& record) { return read.ids->contains(model::recordId(record)); });
  for (std::size_t i = 0; i < read.rows.size(); ++i) {
    auto record = reader.read<Record>(read.values[i]);
    if (!record) continue;
    const auto& after = read.rows[i].after;
    // A row without an `after` place goes first. Rows are inserted in order, so a later row can be
    // placed after one inserted just before it.
    const auto index = after ? indexAfter(records, *after) : std::optional<std::size_t>(0);
    if (!index) return false;
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(*index), std::move(*record));
  }
  return true;
}

}  // namespace

void takeStoredParts(model::State& state, const Changes& parts, StoredState& stored) {
  if (parts.all()) {
    state = stored.whole().state;
    return;
  }
  auto read = readParts(parts, stored);
  const auto now = stored.now();
  const auto names = stored.names();
  for (auto& collection : read.collections) {
    const model::RecordReader reader(state, collection.name, now, names);
    const bool placed = model::withCollection(
        state, collection.name, [&](auto& records) { return place(records, collection, reader); });
    // The whole stored state replaces everything, including collections already merged in this
    // loop.
    if (!placed) {
      state = stored.whole().state;
      return;
    }
  }
  for (auto& member : read.members) model::readMember(state, member.name, member.value);
  model::settleReferences(state);
}

}  // namespace tikra::store
