// What loading a workspace's stored document could not keep as it was stored, and where the
// original went. Such a record is never overwritten before its original text is set aside: the
// store sets it aside and stores the repaired document in one step, so the original is set aside
// once, the next start is clean, and the page can tell the user what was left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/normalize.h"

namespace tikra::store {

// Where a value was set aside: a row of the quarantine table, or — while the preferences live in
// the limited-mode file — the preference "<key>.corrupt-<ms>".
struct SetAsideValue {
  std::string key;                 // where the value was stored
  std::int64_t quarantineRow = 0;  // its row in the quarantine table, or 0
  std::string preferenceKey;       // the preference that holds it, or empty
};

struct LoadDamage {
  model::DroppedCounts dropped;
  std::vector<std::string> unreadable;  // collections that held no list (normalize.h)
  bool replaced = false;                // no document at all: the workspace opened empty
  bool revision = false;                // the stored revision was none a page can count with
  SetAsideValue original;
};

// The damage of a document loaded as `loaded`; `revision` is the record's stored revision
// (nullopt where values have none, as under preference keys). nullopt when nothing is damaged.
std::optional<LoadDamage> loadDamageOf(const model::NormalizeResult& loaded,
                                       std::optional<std::int64_t> revision);

}  // namespace tikra::store
