// Encrypted backups (format version 2): the application, format, time, scope and workspace type
// stay readable; everything else — {storageKey, preferences, workspace, data, files} — is sealed
// in the `encryption` member, a backup envelope (backup_envelope.h) made with the data key of
// at-rest encryption and carrying the stored key parameters' salt and iterations.
// Opening one: with a password, the key is derived from the envelope's own salt and iterations
// (a count out of range does not open), so a backup made elsewhere opens here; without, the
// current data key is tried only when the envelope's salt and iterations are the stored ones.
// Wrong passwords are no exceptions: opening answers nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/model/state.h"
#include "core/safety/backup_document.h"
#include "core/safety/data_key.h"
#include "core/safety/secret.h"

namespace tikra::safety {

// The data key of at-rest encryption and the stored key parameters; empty without encryption
// (or while the program is locked).
struct BackupKey {
  std::shared_ptr<const DataKey> key;
  std::optional<KeyParameters> parameters;

  bool active() const { return key && parameters; }
};

// An object with format "tikranext-backup" whose `encryption` is a well-formed backup envelope.
bool isEncryptedBackup(const model::Json& document);

// The encrypted document of the workspace state, as two-space indented text; it always carries
// the device secrets (the envelope protects them). CryptoError "data-encryption-not-active"
// without an active key.
std::string encryptBackup(model::State state, BackupOptions options, const BackupKey& key);

// The plain document (format version 1, `application` defaulting to "TikraNext") inside an
// encrypted backup, or nothing when the document is no encrypted backup or nothing opens it.
std::optional<model::Json> decryptBackup(const model::Json& document, const BackupKey& key,
                                         const Secret* password = nullptr);

}  // namespace tikra::safety
