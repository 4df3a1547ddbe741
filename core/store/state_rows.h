// How a workspace's state record lies in the database, so that a write costs what it changed.
//
// The head row in `state` holds the record's revision. The document lies either
// - in rows: one per member that is no collection (`state_members`) and one per record
//   (`state_records`, ordered by `position`); `state_log` says which parts each revision changed;
// - or whole, as one text in the head row's `data`: records from before the rows that could not
//   be split as they were (sealed, damaged, or not as this program writes them), and values
//   planted whole. Loading such a record stores it in rows (state_store.cpp).
// Reading the rows in order gives exactly the text serializeState writes.
//
// A row holds the plain JSON text of its part, or — while a data key is set — its sealed
// envelope (`sealed` = 1). Positions leave gaps, so placing a record between two others writes
// one row; only when two neighbours leave no room is the collection numbered again.
// Every call runs inside the caller's transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/changes.h"
#include "core/store/document_write.h"
#include "core/store/envelope.h"
#include "core/store/sqlite.h"
#include "core/util/ordered_parse.h"

namespace tikra::store {

struct StateHead {
  std::int64_t revision = 0;
  bool inRows = false;
  std::int64_t updatedAt = 0;
};

// A stored record read back, with the record before it in the collection.
struct StoredRecord {
  std::string id;
  std::string text;  // plain JSON
  std::optional<RecordPlace> after;
};

// The stored layout does not hold what a write expects (a record to place after is missing).
class LayoutMismatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StateRows {
 public:
  // How many revisions back the log reaches; a reader further behind reads everything.
  static constexpr std::int64_t kLogLength = 1000;

  explicit StateRows(Connection& connection) : connection_(connection) {}

  std::optional<StateHead> head(std::string_view recordId);

  // Stores `write` as revision `revision` and logs what it changed. A whole write replaces
  // everything the record held; otherwise the head must already be in rows. `codec` seals each
  // row (null: plain). Throws LayoutMismatch when a record's place is not stored.
  void write(std::string_view recordId, const DocumentWrite& write, const EnvelopeCodec* codec,
             std::int64_t revision, std::int64_t updatedAt);
  // Replaces whatever the record held by `text`, whole.
  void putWhole(std::string_view recordId, std::string_view text, std::int64_t revision,
                std::int64_t updatedAt);
  void remove(std::string_view recordId);

  // Every record of every workspace opened with `from` and stored again with `to` (either may
  // be null: plain), each head at its revision + 1 so that every other window reads it again.
  // Throws StorageLockedError for a sealed row without `from`, and what `from` throws for a row
  // it cannot open; the caller's transaction then leaves everything as it was.
  void resealAll(const EnvelopeCodec* from, const EnvelopeCodec* to, std::int64_t updatedAt);

  // What revisions (from, to] changed, or nullopt when the log does not say it for each of them.
  std::optional<Changes> changesBetween(std::string_view recordId, std::int64_t from,
                                        std::int64_t to);

  // The document as one text, read a block at a time, whichever way it lies; sealed rows are
  // opened with `codec` (StorageLockedError without one). False when there is no record.
  // A reader that needs only some parts names the collections it can do without in `leftOut`:
  // while the record lies in rows they read as empty lists, and their rows stay unread.
  bool readDocument(std::string_view recordId, const EnvelopeCodec* codec,
                    const std::function<void(const StateHead&, TextSource&)>& use,
                    std::span<const std::string_view> leftOut = {});
  // The record as it lies: the whole text, or the rows in the document's shape with sealed
  // rows as their envelopes (what is set aside when a record is damaged).
  std::optional<std::string> storedText(std::string_view recordId);

  // The plain text of a member, nullopt when it is not stored.
  std::optional<std::string> member(std::string_view recordId, std::string_view name,
                                    const EnvelopeCodec* codec);
  // The records of a collection in their order: all of them (`ids` null), or those with one of
  // `ids`, each with the record before it.
  std::vector<StoredRecord> records(std::string_view recordId, std::string_view collection,
                                    const Changes::IdSet* ids, const EnvelopeCodec* codec);

 private:
  void removeRows(std::string_view recordId);
  void resealWholeRecords(const EnvelopeCodec* from, const EnvelopeCodec* to);
  void writeMember(std::string_view recordId, const MemberWrite& member,
                   const EnvelopeCodec* codec);
  void writeCollection(std::string_view recordId, const CollectionWrite& collection,
                       const EnvelopeCodec* codec);
  // `insert` is bound to the record id and collection.
  void insertRecord(Statement& insert, const RecordText& record, std::int64_t position,
                    const EnvelopeCodec* codec);
  // Where a record goes, and whether it is the last of its collection there.
  struct Place {
    std::int64_t position = 0;
    bool last = false;
  };
  Place placeFor(std::string_view recordId, std::string_view collection,
                 const std::optional<RecordPlace>& after);
  std::optional<std::int64_t> positionOf(std::string_view recordId, std::string_view collection,
                                         const RecordPlace& place);
  void renumber(std::string_view recordId, std::string_view collection);

  Connection& connection_;
};

}  // namespace tikra::store
