// The one place where encrypted backups (format version 2: readable application, format, time,
// scope and workspace type, everything else sealed in the `encryption` envelope) meet the rest
// of the backup code. Recognising one needs no key; opening one needs the cipher, which this
// build does not have yet: encryptBackup and decryptBackup refuse with
// errors.backupEncryptedUnsupported ("This backup is encrypted; ..."), so an encrypted backup is
// never mistaken for a damaged one and nothing is changed. Making and opening encrypted backups
// plugs in here.
#pragma once

#include <optional>
#include <string>

#include "core/model/state.h"

namespace tikra::safety {

// An object with format "tikranext-backup" whose `encryption` is a well-formed backup envelope:
// enc "aes-256-gcm", kdf "pbkdf2-sha256", a string salt, iv and ct, and iterations that convert
// to a finite number.
bool isEncryptedBackup(const model::Json& document);

// The encrypted form of a plain backup text, sealed with the current data key. Throws UserError.
std::string encryptBackup(const std::string& plainText);

// The plain document (format version 1) inside an encrypted backup, opened with `password`, or
// with the current data key when none is given. Throws UserError.
model::Json decryptBackup(const model::Json& document,
                          const std::optional<std::string>& password = std::nullopt);

}  // namespace tikra::safety
