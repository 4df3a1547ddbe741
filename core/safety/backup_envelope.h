// The password envelope that travels with a file (encrypted backups, the sealed member of a team
// key backup): {enc: "aes-256-gcm", kdf: "pbkdf2-sha256", iterations, salt, iv, ct}, the
// plaintext being the JSON text of the protected object. Salt and iterations travel with it, so
// the password opens it anywhere; a count out of 1 … 10 000 000 counts as damaged.
// Wrong passwords and damaged envelopes are no exceptions: opening answers nothing.
#pragma once

#include <optional>
#include <string_view>

#include "core/safety/data_key.h"

namespace tikra::safety {

// The shape test: those `enc` and `kdf` values, a string `salt`, an `iterations` member that
// converts to a finite number, and string `iv` and `ct`.
bool isBackupEnvelope(const Json& value);

// Sealed with the data key, carrying the stored parameters' salt and iterations; CryptoError
// "data-encryption-not-active" without a key or parameters.
Json encryptForBackup(const Json& value, const DataKey* key,
                      const std::optional<KeyParameters>& parameters);
// The same for a value already written as JSON text (a backup's content is written, not built).
Json encryptTextForBackup(std::string_view plainJson, const DataKey* key,
                          const std::optional<KeyParameters>& parameters);
// Sealed with a key drawn for it (fresh salt); CryptoError "data-encryption-password-too-short".
Json encryptWithPassword(const Json& value, std::string_view password,
                         double iterations = kDataKeyIterations);

// The object inside, or nothing for a malformed envelope, a missing or wrong key, or plaintext
// that is no JSON.
std::optional<Json> decryptWithKey(const Json& envelope, const DataKey* key);
std::optional<Json> decryptWithPassword(const Json& envelope, std::string_view password);

// The envelope was made with the stored key: same salt, same iterations (as numbers).
bool sameKeyParameters(const Json& envelope, const KeyParameters& parameters);

}  // namespace tikra::safety
