// The database's tables, and bringing a file made by an earlier version of the program up to
// them. The version lives in PRAGMA user_version:
//   1 — each workspace's document whole in `state.data`;
//   2 — documents in rows (state_rows.h), with the log of what each revision changed.
// Going from 1 to 2 splits every document that reads back exactly as this program writes it
// into rows; any other (sealed, damaged, or written some other way) stays whole until the
// program next loads it. All of it is one transaction: a process killed halfway leaves the file
// as it was, and the old layout is only gone once the new one is committed.
// A file made by a newer version raises StorageIncompatibleError and is never touched.
#pragma once

#include <functional>

#include "core/store/sqlite.h"

namespace tikra::store {

inline constexpr int kSchemaVersion = 2;

// `beforeCommit` runs inside the transaction, just before it commits (a test seam).
void prepareSchema(Connection& connection, const std::function<void()>& beforeCommit = {});

}  // namespace tikra::store
