// Making a backup of a window's workspace and restoring one into it.
// - parseBackupText: a backup text the user chose. Longer than kBackupSizeLimit →
//   errors.importFileTooLarge {max: 64}; not JSON, or nested deeper than kMaxBackupDepth (no
//   backup comes near it; deeper text would only make later work on the value recurse that
//   deep) → errors.backupReadFailed.
// - makeBackupDocument: the backup of the active workspace with its plugin files. Files that
//   cannot be collected fail the backup (errors.backupFilesFailed) rather than yielding a backup
//   that silently lacks them. With at-rest encryption active (`key`) and `encryptBackups` on,
//   the backup is encrypted (encrypted_backup.h) and carries the device secrets.
// - openBackup: the document to restore; an encrypted one opened with `password` or, without,
//   the current key — nothing when it does not open.
// - restoreBackup: the (opened) document is validated (errors.<problem code>), and the state is
// replaced whole ("everything") or its
//   work data taken ("data only"), together with the plugin files in one transaction when the
//   document has a `scope` (its `files`, an absent list counting as none); older documents
//   leave the files alone. Onboarding counts as completed afterwards. Making the safety backup
//   before is the caller's part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/safety/backup_document.h"
#include "core/safety/encrypted_backup.h"
#include "core/store/tracker.h"

namespace tikra::safety {

inline constexpr int kMaxBackupDepth = 512;

model::Json parseBackupText(std::string_view text);

// At least one project, entry, customer or invoice: only then is a backup worth making first.
bool holdsData(const model::State& state);

struct MadeBackup {
  std::string text;
  bool encrypted = false;
};
MadeBackup makeBackupDocument(store::Tracker& tracker, store::StateStore& store,
                              const BackupPreferences& preferences, std::int64_t nowMs,
                              const BackupKey& key);

std::optional<model::Json> openBackup(model::Json document, const BackupKey& key,
                                      const Secret* password = nullptr);

enum class RestoreMode { Everything, DataOnly };
store::ReplaceResult restoreBackup(store::Tracker& tracker, model::Json document, RestoreMode mode);

}  // namespace tikra::safety
