/*
 * Keeps a record's document either as one whole text in `state` (in_rows 0) or split into rows
 * (in_rows 1): each non-collection member is one row of `state_members`, and each record of a
 * collection is one row of `state_records`, ordered by a sparse integer position. A write either
 * replaces every row or touches only the members, ids and records it lists, and logs its changes
 * against the new revision in `state_log` so that changesBetween can merge them later. Reads run
 * inside a read transaction and stream the document as one text: RowsText joins the rows in the
 * order of kDocumentParts, and BlobText streams the whole text. Each row is sealed or plain on its
 * own, through an optional EnvelopeCodec, and resealAll moves every row and whole text from one
 * codec to another.
 */
#include "core/store/state_rows.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

#include "core/model/document_parts.h"
#include "core/store/revision.h"
#include "core/store/storage_errors.h"
#include "core/store/stored_value.h"

namespace tikra::store {
namespace {

// Room left between two records written one after the other: 2^20 records can be placed
// between any two before their collection is numbered again.
constexpr std::int64_t kGap = std::int64_t{1} << 20;

// The plain text of a stored row.
std::string openRow(std::string_view data, bool sealed, const EnvelopeCodec* codec) {
  // A plain row is returned as stored; a sealed row with no codec throws StorageLockedError rather
  // than passing envelope text on as if it were the document.
  if (!sealed) return std::string(data);
  if (!codec) throw StorageLockedError();
  return codec->open(parseOrdered(data));
}

// The text a row stores for `plain`, and whether it is sealed.
std::pair<std::string, bool> rowText(const std::string& plain, const EnvelopeCodec* codec) {
  // With no codec the text is stored plain and flagged unsealed; with one, storedText seals it and
  // the row is flagged sealed.
  if (!codec) return {plain, false};
  return {storedText(plain, codec), true};
}

// The plain text's byte count, kept in the `size` column so that RowsText can estimate the
// document's length without reading any rows.
std::int64_t byteSize(const std::string& text) {
  return static_cast<std::int64_t>(text.size());
}

// The document in rows as one text: members and records in the document's order, joined as
// serializeState joins them. Reads one collection's rows at a time, each row when it is reached.
class RowsText final : public TextSource {
 public:
  // `codec` opens sealed rows when `open`; otherwise rows are given as they lie. Collections in
  // `leftOut` read as empty lists, and their rows are never touched.
  RowsText(Connection& connection, std::string recordId, const EnvelopeCodec* codec, bool open,
           std::span<const std::string_view> leftOut = {})
      : connection_(connection),
        recordId_(std::move(recordId)),
        codec_(codec),
        open_(open),
        leftOut_(leftOut) {
    // Every member is read and opened here, once, and kept in members_; rewind reuses them, and
    // only collection rows are queried again. The size starts at 2 for the braces, and each member
    // adds its text plus an allowance of 32.
    Statement members(connection_,
                      "SELECT name, data, sealed FROM state_members "
                      "WHERE state_id = ?1");
    members.bind(1, recordId_);
    std::size_t size = 2;
    while (members.step()) {
      auto text = rowOf(members.textView(1), members.int64(2) != 0);
      size += text.size() + 32;
      members_.emplace(members.text(0), std::move(text));
    }
    // Counted a collection at a time: the rows of one that is left out are never visited.
    Statement records(connection_,
                      "SELECT COALESCE(SUM(size) + COUNT(*), 0) FROM state_records "
                      "WHERE state_id = ?1 AND collection = ?2");
    records.bind(1, recordId_);
    for (const auto& part : model::kDocumentParts) {
      if (!part.collection || isLeftOut(part.name)) continue;
      records.bind(2, part.name).step();
      size += static_cast<std::size_t>(records.int64(0));
      records.reset();
    }
    // Rows that are sealed or read as they lie count by their plain size: the text is never
    // much longer, and a reader only sizes its buffers by this.
    size_ = size + 6 * 32;
  }

  // Copies from the current piece into the buffer and asks advance for the next piece whenever the
  // current one is used up. It returns less than the buffer's size only at the end of the text,
  // and 0 once the text has ended.
  std::size_t read(std::span<char> buffer) override {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
      if (at_ == piece_.size() && !advance()) break;
      const auto count = std::min(buffer.size() - filled, piece_.size() - at_);
      std::copy_n(piece_.data() + at_, count, buffer.data() + filled);
      at_ += count;
      filled += count;
    }
    return filled;
  }

  // Starts the text over from the first part. Collection rows will be queried afresh, while the
  // members read by the constructor are kept as they are.
  void rewind() override {
    part_ = 0;
    rows_.reset();
    closed_ = false;
    piece_.clear();
    at_ = 0;
  }

  // Never reports zero, even though the estimate is at least 2 after construction.
  std::size_t size() const override { return std::max(size_, std::size_t{1}); }

 private:
  bool isLeftOut(std::string_view collection) const {
    return std::find(leftOut_.begin(), leftOut_.end(), collection) != leftOut_.end();
  }

  // When not open_, a sealed row is given exactly as stored, envelope and all; storedText uses
  // this to reproduce the stored form.
  std::string rowOf(std::string_view data, bool sealed) const {
    return open_ ? openRow(data, sealed, codec_) : std::string(data);
  }

  // The next piece of text into piece_; false at the end.
  bool advance() {
    piece_.clear();
    at_ = 0;
    // Each step yields one record, preceded by a comma unless it is the first. When the rows run
    // out, the statement is dropped, the list is closed, and part_ moves on.
    if (rows_) {
      if (rows_->step()) {
        if (!firstRow_) piece_ += ',';
        firstRow_ = false;
        piece_ += rowOf(rows_->textView(0), rows_->int64(1) != 0);
      } else {
        rows_.reset();
        piece_ += ']';
        ++part_;
      }
      return true;
    }
    // After the last part the closing brace is emitted exactly once; closed_ makes every later
    // call report the end.
    if (part_ == model::kDocumentParts.size()) {
      if (closed_) return false;
      closed_ = true;
      piece_ += '}';
      return true;
    }
    const auto& part = model::kDocumentParts[part_];
    piece_ += part_ == 0 ? '{' : ',';
    piece_ += '"';
    piece_ += part.name;
    piece_ += "\":";
    if (!part.collection) {
      const auto member = members_.find(part.name);
      // A member that has no row is written as null, so every part still appears in the text.
      piece_ += member == members_.end() ? std::string_view("null") : member->second;
      ++part_;
      return true;
    }
    // A left-out collection is written as an empty list, and its rows are never queried.
    if (isLeftOut(part.name)) {
      piece_ += "[]";
      ++part_;
      return true;
    }
    piece_ += '[';
    // The statement stays open in rows_ across calls, so rows are fetched one at a time as the
    // reader reaches them.
    rows_ = std::make_unique<Statement>(connection_,
                                        "SELECT data, sealed FROM state_records "
                                        "WHERE state_id = ?1 AND collection = ?2 "
                                        "ORDER BY position");
    rows_->bind(1, recordId_).bind(2, part.name);
    firstRow_ = true;
    return true;
  }

  Connection& connection_;
  std::string recordId_;
  const EnvelopeCodec* codec_;
  bool open_;
  std::span<const std::string_view> leftOut_;
  // The transparent comparator lets find look up a part name without building a key string.
  std::map<std::string, std::string, std::less<>> members_;
  std::size_t size_ = 0;

  // Reading cursor: part_ is the index of the next part in kDocumentParts, rows_ is the open
  // collection query, and at_ is the offset into piece_.
  std::size_t part_ = 0;
  std::unique_ptr<Statement> rows_;
  bool firstRow_ = true;
  bool closed_ = false;
  std::string piece_;
  std::size_t at_ = 0;
};

// Streams a record's whole stored text by offset from a blob reader, with no parsing and no
// opening.
class BlobText final : public TextSource {
 public:
  explicit BlobText(BlobReader& blob) : blob_(blob) {}
  std::size_t read(std::span<char> buffer) override {
    const auto count = blob_.read(offset_, buffer);
    offset_ += count;
    return count;
  }
  void rewind() override { offset_ = 0; }
  std::size_t size() const override { return blob_.size(); }

 private:
  BlobReader& blob_;
  std::size_t offset_ = 0;
};

// One query that yields 1 when any member or record row of the record is sealed, and 0 otherwise.
bool anySealed(Connection& connection, std::string_view recordId) {
  Statement statement(connection,
                      "SELECT EXISTS (SELECT 1 FROM state_members WHERE state_id = ?1 AND sealed)"
                      " OR EXISTS (SELECT 1 FROM state_records WHERE state_id = ?1 AND sealed)");
  statement.bind(1, recordId);
  statement.step();
  return statement.int64(0) != 0;
}

}  // namespace

// Nullopt when the record has no `state` row; a nonzero in_rows means the document lives in rows.
std::optional<StateHead> StateRows::head(std::string_view recordId) {
  Statement statement(connection_, "SELECT revision, in_rows, updated_at FROM state WHERE id = ?1");
  statement.bind(1, recordId);
  if (!statement.step()) return std::nullopt;
  return StateHead{statement.int64(0), statement.int64(1) != 0, statement.int64(2)};
}

// A write that covers all changes drops every row and upserts the head with empty data and in_rows
// 1, which also turns a whole-stored record into rows. A partial write requires a head that is
// already in rows, and throws LayoutMismatch otherwise.
void StateRows::write(std::string_view recordId, const DocumentWrite& write,
                      const EnvelopeCodec* codec, std::int64_t revision, std::int64_t updatedAt) {
  if (write.changes.all()) {
    removeRows(recordId);
    Statement statement(connection_,
                        "INSERT INTO state (id, revision, data, updated_at, in_rows) "
                        "VALUES (?1, ?2, '', ?3, 1) ON CONFLICT (id) DO UPDATE SET "
                        "revision = excluded.revision, data = '', "
                        "updated_at = excluded.updated_at, in_rows = 1");
    statement.bind(1, recordId).bind(2, revision).bind(3, updatedAt).run();
  } else {
    const auto current = head(recordId);
    if (!current || !current->inRows) throw LayoutMismatch("The record is not stored in rows");
    Statement statement(connection_,
                        "UPDATE state SET revision = ?2, updated_at = ?3 WHERE id = ?1");
    statement.bind(1, recordId).bind(2, revision).bind(3, updatedAt).run();
  }
  for (const auto& member : write.members) writeMember(recordId, member, codec);
  for (const auto& collection : write.collections) writeCollection(recordId, collection, codec);

  // INSERT OR REPLACE, so writing the same revision again replaces its logged changes instead of
  // failing.
  Statement logged(connection_,
                   "INSERT OR REPLACE INTO state_log (state_id, revision, changes) "
                   "VALUES (?1, ?2, ?3)");
  logged.bind(1, recordId).bind(2, revision).bind(3, write.changes.toJson().dump()).run();
  // Keeps only the last kLogLength revisions: writing revision R deletes every entry at or below R
  // - kLogLength.
  Statement pruned(connection_, "DELETE FROM state_log WHERE state_id = ?1 AND revision <= ?2");
  pruned.bind(1, recordId).bind(2, revision - kLogLength).run();
}

void StateRows::writeMember(std::string_view recordId, const MemberWrite& member,
                            const EnvelopeCodec* codec) {
  const auto [data, sealed] = rowText(member.text, codec);
  Statement statement(connection_,
                      "INSERT INTO state_members (state_id, name, data, sealed) "
                      "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (state_id, name) DO UPDATE SET "
                      "data = excluded.data, sealed = excluded.sealed");
  statement.bind(1, recordId).bind(2, member.name).bindInPlace(3, data);
  statement.bind(4, std::int64_t{sealed}).run();
}

// One insert statement serves every record of the collection, with the record id and collection
// name bound once.
void StateRows::writeCollection(std::string_view recordId, const CollectionWrite& collection,
                                const EnvelopeCodec* codec) {
  Statement insert(connection_,
                   "INSERT INTO state_records "
                   "(state_id, collection, position, id, data, sealed, size) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  insert.bind(1, recordId).bind(2, collection.name);
  // A whole collection is rebuilt at positions 0, kGap, 2·kGap and so on; three records land at 0,
  // 1048576 and 2097152.
  if (collection.whole) {
    Statement removed(connection_,
                      "DELETE FROM state_records WHERE state_id = ?1 AND collection = ?2");
    removed.bind(1, recordId).bind(2, collection.name).run();
    std::int64_t position = 0;
    for (const auto& record : collection.records) {
      insertRecord(insert, record, position, codec);
      position += kGap;
    }
    return;
  }
  // Every row carrying a listed id is deleted, duplicates included, before any records are placed,
  // so a replaced record is removed first and then inserted again.
  Statement removed(connection_,
                    "DELETE FROM state_records "
                    "WHERE state_id = ?1 AND collection = ?2 AND id = ?3");
  removed.bind(1, recordId).bind(2, collection.name);
  for (const auto& id : collection.ids) {
    removed.bind(3, id).run();
    removed.reset();
  }
  // Records added in a run at the end (an import) follow each other without asking where.
  std::optional<Place> previous;
  // A record flagged afterPrevious that follows one placed at the end goes kGap past it without a
  // query. Otherwise placeFor finds its spot; for an imported run, the first record asks and the
  // rest chain on from it.
  for (const auto& record : collection.records) {
    const auto place = record.afterPrevious && previous && previous->last
                           ? Place{previous->position + kGap, true}
                           : placeFor(recordId, collection.name, record.after);
    insertRecord(insert, record, place.position, codec);
    previous = place;
  }
}

void StateRows::insertRecord(Statement& insert, const RecordText& record, std::int64_t position,
                             const EnvelopeCodec* codec) {
  // The size column records the plain text's length even when the row is sealed, which is what
  // RowsText's estimate relies on.
  const auto [data, sealed] = rowText(record.text, codec);
  insert.bind(3, position).bind(4, record.id);
  insert.bindInPlace(5, data).bind(6, std::int64_t{sealed}).bind(7, byteSize(record.text));
  insert.run();
  insert.reset();
}

// A position right after `after` (or first) and before whatever follows it.
StateRows::Place StateRows::placeFor(std::string_view recordId, std::string_view collection,
                                     const std::optional<RecordPlace>& after) {
  // low is the position of the record to follow, and high is the smallest position above it, or
  // the smallest position of all when there is no `after`. An empty collection gives 0; a record
  // with no `after` goes kGap before the first; a record with no high goes kGap after low and is
  // marked last. Otherwise it takes the midpoint, for example low 0 and high 1048576 give 524288.
  for (int attempt = 0;; ++attempt) {
    std::optional<std::int64_t> low;
    if (after) {
      low = positionOf(recordId, collection, *after);
      if (!low) throw LayoutMismatch("The record to place after is not stored");
    }
    Statement following(connection_,
                        "SELECT MIN(position) FROM state_records "
                        "WHERE state_id = ?1 AND collection = ?2 AND position > ?3");
    following.bind(1, recordId).bind(2, collection);
    following.bind(3, low.value_or(std::numeric_limits<std::int64_t>::min()));
    following.step();
    const std::optional<std::int64_t> high =
        following.isNull(0) ? std::nullopt : std::optional(following.int64(0));
    if (!low && !high) return {0, true};
    if (!low) return {*high - kGap, false};
    if (!high) return {*low + kGap, true};
    if (*high - *low >= 2) return {*low + (*high - *low) / 2, false};
    // With low 5 and high 6 there is no room. The collection is renumbered once and the loop tries
    // again; a second failure throws.
    if (attempt > 0) throw LayoutMismatch("No room between two records");
    renumber(recordId, collection);
  }
}

// Ids may repeat within a collection, so `occurrence` selects the n-th row with that id, counting
// from 0 in position order, through OFFSET.
std::optional<std::int64_t> StateRows::positionOf(std::string_view recordId,
                                                  std::string_view collection,
                                                  const RecordPlace& place) {
  Statement statement(connection_,
                      "SELECT position FROM state_records "
                      "WHERE state_id = ?1 AND collection = ?2 AND id = ?3 "
                      "ORDER BY position LIMIT 1 OFFSET ?4");
  statement.bind(1, recordId).bind(2, collection).bind(3, place.id);
  statement.bind(4, std::int64_t{place.occurrence});
  if (!statement.step()) return std::nullopt;
  return statement.int64(0);
}

// Gives the collection's rows the positions 1·kGap, 2·kGap and so on in their current order;
// positions 5, 6 and 7 become 1048576, 2097152 and 3145728.
void StateRows::renumber(std::string_view recordId, std::string_view collection) {
  Statement statement(connection_,
                      "UPDATE state_records SET position = ordered.n * ?3 FROM "
                      "(SELECT rowid AS r, ROW_NUMBER() OVER (ORDER BY position) AS n "
                      " FROM state_records WHERE state_id = ?1 AND collection = ?2) AS ordered "
                      "WHERE state_records.rowid = ordered.r");
  statement.bind(1, recordId).bind(2, collection).bind(3, kGap).run();
}

// Stores the document as one text. Rows are dropped, and so is the log: with no entries left,
// changesBetween returns nullopt for any span reaching into this revision, so readers must read
// the document again.
void StateRows::putWhole(std::string_view recordId, std::string_view text, std::int64_t revision,
                         std::int64_t updatedAt) {
  removeRows(recordId);
  Statement forgotten(connection_, "DELETE FROM state_log WHERE state_id = ?1");
  forgotten.bind(1, recordId).run();
  Statement statement(connection_,
                      "INSERT INTO state (id, revision, data, updated_at, in_rows) "
                      "VALUES (?1, ?2, ?3, ?4, 0) ON CONFLICT (id) DO UPDATE SET "
                      "revision = excluded.revision, data = excluded.data, "
                      "updated_at = excluded.updated_at, in_rows = 0");
  // The document may be tens of megabytes; `text` outlives the statement.
  statement.bind(1, recordId).bind(2, revision).bindInPlace(3, text).bind(4, updatedAt).run();
}

// Deletes the rows, the log and the head, leaving nothing of the record.
void StateRows::remove(std::string_view recordId) {
  removeRows(recordId);
  Statement forgotten(connection_, "DELETE FROM state_log WHERE state_id = ?1");
  forgotten.bind(1, recordId).run();
  Statement statement(connection_, "DELETE FROM state WHERE id = ?1");
  statement.bind(1, recordId).run();
}

namespace {

// One row table re-sealed a batch at a time in rowid order (updating rows while a query walks
// the same table could meet a row twice). `select` takes the last rowid done and gives rowid,
// data, sealed; `update` takes data, sealed, rowid.
void resealRowTable(Connection& connection, const char* select, const char* update,
                    const EnvelopeCodec* from, const EnvelopeCodec* to) {
  // Walks the table by rowid in batches of 500. Each batch is read in full and its query closed
  // before any update runs; a batch shorter than 500 ends the walk. With 1200 rows the batches are
  // 500, 500 and 200; with exactly 1000, a third, empty batch ends it.
  constexpr std::size_t kBatch = 500;
  std::int64_t last = 0;
  while (true) {
    std::vector<std::pair<std::int64_t, std::string>> plain;
    {
      Statement rows(connection, select);
      rows.bind(1, last).bind(2, static_cast<std::int64_t>(kBatch));
      while (rows.step()) {
        plain.emplace_back(rows.int64(0), openRow(rows.textView(1), rows.int64(2) != 0, from));
      }
    }
    Statement put(connection, update);
    for (const auto& [rowid, text] : plain) {
      // openRow above throws StorageLockedError for a sealed row when `from` is null; a null `to`
      // stores every row plain.
      const auto [data, sealed] = rowText(text, to);
      put.bindInPlace(1, data).bind(2, std::int64_t{sealed}).bind(3, rowid).run();
      put.reset();
    }
    if (plain.size() < kBatch) return;
    last = plain.back().first;
  }
}

}  // namespace

// Members, records and whole texts are re-sealed first, then every head with a revision in [1,
// kMaxRevision) moves up by one. No log entry is written for the new revision, so changesBetween
// across it returns nullopt.
void StateRows::resealAll(const EnvelopeCodec* from, const EnvelopeCodec* to,
                          std::int64_t updatedAt) {
  resealRowTable(connection_,
                 "SELECT rowid, data, sealed FROM state_members WHERE rowid > ?1 "
                 "ORDER BY rowid LIMIT ?2",
                 "UPDATE state_members SET data = ?1, sealed = ?2 WHERE rowid = ?3", from, to);
  resealRowTable(connection_,
                 "SELECT rowid, data, sealed FROM state_records WHERE rowid > ?1 "
                 "ORDER BY rowid LIMIT ?2",
                 "UPDATE state_records SET data = ?1, sealed = ?2 WHERE rowid = ?3", from, to);
  resealWholeRecords(from, to);
  // A damaged revision stays as it is: loading repairs it.
  Statement heads(connection_,
                  "UPDATE state SET revision = revision + 1, updated_at = ?1 "
                  "WHERE revision >= 1 AND revision < ?2");
  heads.bind(1, updatedAt).bind(2, kMaxRevision).run();
}

// Records that lie whole keep their layout: the whole text, opened and sealed again. A text
// that does not parse is sealed as it lies, so loading still finds it damaged, not lost.
void StateRows::resealWholeRecords(const EnvelopeCodec* from, const EnvelopeCodec* to) {
  // All whole texts are read into memory, and their query closed, before any of them is rewritten.
  std::vector<std::pair<std::string, std::string>> whole;
  {
    Statement rows(connection_, "SELECT id, data FROM state WHERE in_rows = 0");
    while (rows.step()) whole.emplace_back(rows.text(0), rows.text(1));
  }
  Statement put(connection_, "UPDATE state SET data = ?1 WHERE id = ?2");
  for (auto& [id, text] : whole) {
    nlohmann::ordered_json value;
    try {
      value = parseOrdered(text);
    } catch (const nlohmann::json::parse_error&) {
      value = nullptr;
    }
    // A text counts as sealed only when it parses as an envelope. Unparseable text becomes null,
    // so it is taken as plain and sealed with `to` as it lies.
    const bool sealed = isValueEnvelope(value);
    if (sealed && !from) throw StorageLockedError();
    const auto plain = sealed ? from->open(value) : std::move(text);
    const auto data = store::storedText(plain, to);
    put.bindInPlace(1, data).bind(2, id).run();
    put.reset();
  }
}

void StateRows::removeRows(std::string_view recordId) {
  Statement members(connection_, "DELETE FROM state_members WHERE state_id = ?1");
  members.bind(1, recordId).run();
  Statement records(connection_, "DELETE FROM state_records WHERE state_id = ?1");
  records.bind(1, recordId).run();
}

// Merges the logged changes for revisions from+1 through `to`, in order. For example, 3 to 6 needs
// entries 4, 5 and 6. Nullopt when `to` is not above `from`, or when any revision in the span has
// no entry.
std::optional<Changes> StateRows::changesBetween(std::string_view recordId, std::int64_t from,
                                                 std::int64_t to) {
  if (to <= from) return std::nullopt;
  Statement statement(connection_,
                      "SELECT revision, changes FROM state_log "
                      "WHERE state_id = ?1 AND revision > ?2 AND revision <= ?3 "
                      "ORDER BY revision");
  statement.bind(1, recordId).bind(2, from).bind(3, to);
  Changes changes;
  std::int64_t expected = from + 1;
  while (statement.step()) {
    if (statement.int64(0) != expected++) return std::nullopt;
    changes.merge(Changes::fromJson(nlohmann::json::parse(statement.textView(1), nullptr, false)));
  }
  // Catches entries missing at the end of the span, including a span with no entries at all.
  if (expected != to + 1) return std::nullopt;
  return changes;
}

// The read transaction keeps the head and every row streamed by `use` in one snapshot, since `use`
// runs inside it. Returns false when there is no record.
bool StateRows::readDocument(std::string_view recordId, const EnvelopeCodec* codec,
                             const std::function<void(const StateHead&, TextSource&)>& use,
                             std::span<const std::string_view> leftOut) {
  ReadTransaction transaction(connection_);
  const auto stored = head(recordId);
  if (!stored) return false;
  if (stored->inRows) {
    // Without a codec, any sealed row throws before `use` starts, rather than partway through the
    // stream.
    if (!codec && anySealed(connection_, recordId)) throw StorageLockedError();
    RowsText text(connection_, std::string(recordId), codec, true, leftOut);
    use(*stored, text);
    return true;
  }
  // For a whole-stored record the codec plays no part: the stored text is streamed exactly as it
  // lies.
  Statement row(connection_, "SELECT rowid FROM state WHERE id = ?1");
  row.bind(1, recordId).step();
  BlobReader blob(connection_, "state", "data", row.int64(0));
  BlobText text(blob);
  use(*stored, text);
  return true;
}

// The document as stored, with sealed rows left sealed: rows are joined without opening, and a
// whole text is returned as stored. Nullopt when there is no record.
std::optional<std::string> StateRows::storedText(std::string_view recordId) {
  ReadTransaction transaction(connection_);
  const auto stored = head(recordId);
  if (!stored) return std::nullopt;
  if (stored->inRows) {
    RowsText text(connection_, std::string(recordId), nullptr, false);
    return wholeText(text);
  }
  Statement row(connection_, "SELECT data FROM state WHERE id = ?1");
  row.bind(1, recordId).step();
  return row.text(0);
}

// One member's opened text, or nullopt when the record has no such member.
std::optional<std::string> StateRows::member(std::string_view recordId, std::string_view name,
                                             const EnvelopeCodec* codec) {
  Statement statement(connection_,
                      "SELECT data, sealed FROM state_members WHERE state_id = ?1 AND name = ?2");
  statement.bind(1, recordId).bind(2, name);
  if (!statement.step()) return std::nullopt;
  return openRow(statement.textView(0), statement.int64(1) != 0, codec);
}

// With no ids, returns every record in position order with no `after`. With ids, returns each row
// carrying a listed id, duplicates included, sorted by position.
std::vector<StoredRecord> StateRows::records(std::string_view recordId, std::string_view collection,
                                             const Changes::IdSet* ids,
                                             const EnvelopeCodec* codec) {
  std::vector<StoredRecord> found;
  if (!ids) {
    Statement statement(connection_,
                        "SELECT id, data, sealed FROM state_records "
                        "WHERE state_id = ?1 AND collection = ?2 ORDER BY position");
    statement.bind(1, recordId).bind(2, collection);
    while (statement.step()) {
      found.push_back({statement.text(0),
                       openRow(statement.textView(1), statement.int64(2) != 0, codec),
                       std::nullopt});
    }
    return found;
  }
  std::vector<std::pair<std::int64_t, StoredRecord>> placed;
  Statement named(connection_,
                  "SELECT position, data, sealed FROM state_records "
                  "WHERE state_id = ?1 AND collection = ?2 AND id = ?3");
  named.bind(1, recordId).bind(2, collection);
  Statement before(connection_,
                   "SELECT id, position FROM state_records "
                   "WHERE state_id = ?1 AND collection = ?2 AND position < ?3 "
                   "ORDER BY position DESC LIMIT 1");
  before.bind(1, recordId).bind(2, collection);
  Statement earlier(connection_,
                    "SELECT COUNT(*) FROM state_records "
                    "WHERE state_id = ?1 AND collection = ?2 AND id = ?3 AND position < ?4");
  earlier.bind(1, recordId).bind(2, collection);
  for (const auto& id : *ids) {
    named.bind(3, id);
    while (named.step()) {
      StoredRecord record{id, openRow(named.textView(1), named.int64(2) != 0, codec), std::nullopt};
      const auto position = named.int64(0);
      // `after` names the row just before by position, with occurrence set to the count of same-id
      // rows before that row, which matches positionOf's OFFSET. In a, b, a, c, the record c gets
      // {a, 1}. The first row of a collection gets no `after`.
      before.bind(3, position);
      if (before.step()) {
        RecordPlace after{before.text(0), 0};
        earlier.bind(3, after.id).bind(4, before.int64(1));
        earlier.step();
        after.occurrence = static_cast<int>(earlier.int64(0));
        earlier.reset();
        record.after = std::move(after);
      }
      before.reset();
      placed.emplace_back(position, std::move(record));
    }
    named.reset();
  }
  std::sort(placed.begin(), placed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [position, record] : placed) found.push_back(std::move(record));
  return found;
}

}  // namespace tikra::store
