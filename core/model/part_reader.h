// Single parts of a stored document (document_parts.h) read into a State that holds the rest of
// that document, by the rules of loading it whole (normalize.h): a record is checked against the
// records it may refer to as the State holds them when its RecordReader is made (so read the
// collections in kCollectionsInLoadOrder), and members that refer to records against the State's
// records. The store uses this to take in what another writer changed without reading the whole
// document again.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "core/model/normalize.h"
#include "core/model/state.h"

namespace tikra::model {

class RecordReader {
 public:
  // `state` must outlive the reader and keep the collections before `collection` unchanged.
  RecordReader(const State& state, std::string_view collection, Ms nowMs,
               const DefaultNames& names);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // The record normalised, or nullopt when loading would drop it. `value` may be moved from.
  template <typename Record>
  std::optional<Record> read(Json& value) const;

 private:
  struct References;

  Ms nowMs_;
  DefaultNames names_;
  std::unique_ptr<References> references_;
};

template <>
std::optional<Customer> RecordReader::read(Json& value) const;
template <>
std::optional<Project> RecordReader::read(Json& value) const;
template <>
std::optional<Activity> RecordReader::read(Json& value) const;
template <>
std::optional<Entry> RecordReader::read(Json& value) const;
template <>
std::optional<InvoiceRecord> RecordReader::read(Json& value) const;
template <>
std::optional<BlockedArea> RecordReader::read(Json& value) const;

// Member `name` (one that is no collection) from its stored value, as loading would take it.
// `version` stays the version this program writes.
void readMember(State& state, std::string_view name, Json& value);

// What loading derives from several parts at once, made true again after some of them were
// replaced: the selected project and the running timer name kept records, and the next invoice
// number lies above every invoice of its prefix.
void settleReferences(State& state);

}  // namespace tikra::model
