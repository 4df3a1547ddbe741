// What a store's thread asks of the live document it keeps stored (a window's tracker), and what
// it hands that document to read when another writer stored first. Every call comes from the
// store's one thread, never with a lock of the store held; a write's calls come inside its
// transaction, so what the document reads there is what the write goes on top of.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/normalize.h"
#include "core/model/state.h"
#include "core/store/changes.h"
#include "core/store/document_write.h"
#include "core/store/state_rows.h"

namespace tikra::store {

// The stored document as of one revision, whole or a part at a time.
class StoredState {
 public:
  virtual ~StoredState() = default;
  // The whole document, normalised as loading normalises it.
  virtual model::NormalizeResult whole() = 0;
  // The plain text of a member that is no collection; nullopt when it is not stored.
  virtual std::optional<std::string> member(std::string_view name) = 0;
  // Records of a collection in their order, all of them (`ids` null) or those with one of `ids`.
  virtual std::vector<StoredRecord> records(std::string_view collection,
                                            const Changes::IdSet* ids) = 0;
  // What normalising a part needs: the time of loading and the names of blank records.
  virtual model::Ms now() = 0;
  virtual model::DefaultNames names() = 0;
};

class LiveDocument {
 public:
  enum class Outcome {
    Stored,  // the write landed as `revision`
    Failed,  // it did not; the page is told, and the next write takes it again
    Retry,   // it did not, and is taken again at once, whole (nothing to tell anyone)
  };

  virtual ~LiveDocument() = default;
  // What to store next: every change not stored yet, or the whole document when `whole` (the
  // stored record cannot take single parts); nullopt when nothing waits to be stored.
  virtual std::optional<DocumentWrite> takeWrite(bool whole) = 0;
  // How the write taken last ended.
  virtual void written(Outcome outcome, std::int64_t revision) = 0;
  // Another writer stored `revision` over the one this document is based on; `changed` says
  // what changed since (all() when that is not known). The document takes it from `stored`,
  // then applies again every change it has not stored yet.
  virtual void catchUp(std::int64_t revision, const Changes& changed, StoredState& stored) = 0;
  // The whole document as it is now (limited mode stores it whole).
  virtual model::State snapshot() = 0;
};

}  // namespace tikra::store
