/*
 * Builds and opens password envelopes. Sealing goes through a DataKey and wraps its iv and ct
 * together with the key's salt and iteration count. Opening checks the envelope's shape, derives
 * or takes a key, and parses the recovered text as JSON. Each opening path answers nullopt on
 * failure instead of throwing.
 */
#include "core/safety/backup_envelope.h"

#include <cmath>

#include "core/util/base64.h"
#include "core/util/js.h"

namespace tikra::safety {
namespace {

bool stringMember(const Json& value, const char* name) {
  const auto found = value.find(name);
  return found != value.end() && found->is_string();
}

// The count is written as an integer; iv and ct are copied from what sealText returned.
Json envelopeOf(const Json& sealed, double iterations, const std::string& salt) {
  return Json{{"enc", "aes-256-gcm"},
              {"kdf", "pbkdf2-sha256"},
              {"iterations", static_cast<std::int64_t>(iterations)},
              {"salt", salt},
              {"iv", sealed["iv"]},
              {"ct", sealed["ct"]}};
}

std::optional<Json> parsePlain(const std::optional<std::string>& plain) {
  if (!plain) return std::nullopt;
  auto value = Json::parse(*plain, nullptr, false);
  // Parsing runs with exceptions off, so plaintext that is not JSON yields nothing, just as a
  // wrong key does.
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace

bool isBackupEnvelope(const Json& value) {
  if (!value.is_object()) return false;
  const auto enc = value.find("enc");
  const auto kdf = value.find("kdf");
  const auto iterations = value.find("iterations");
  // `enc` and `kdf` must match exact strings, while `iterations` only has to convert to a finite
  // number here; its range is checked when opening with a password.
  return enc != value.end() && *enc == "aes-256-gcm" && kdf != value.end() &&
         *kdf == "pbkdf2-sha256" && stringMember(value, "salt") && iterations != value.end() &&
         std::isfinite(js::toNumber(*iterations)) && stringMember(value, "iv") &&
         stringMember(value, "ct");
}

Json encryptForBackup(const Json& value, const DataKey* key,
                      const std::optional<KeyParameters>& parameters) {
  return encryptTextForBackup(value.dump(), key, parameters);
}

Json encryptTextForBackup(std::string_view plainJson, const DataKey* key,
                          const std::optional<KeyParameters>& parameters) {
  if (!key || !parameters) throw CryptoError("data-encryption-not-active");
  return envelopeOf(key->sealText(plainJson), parameters->iterations, parameters->salt);
}

Json encryptWithPassword(const Json& value, std::string_view password, double iterations) {
  const auto made = createDataKey(password, iterations);
  return encryptForBackup(value, made.key.get(), made.parameters);
}

std::optional<Json> decryptWithKey(const Json& envelope, const DataKey* key) {
  if (!key || !isBackupEnvelope(envelope)) return std::nullopt;
  return parsePlain(key->tryOpen(envelope));
}

std::optional<Json> decryptWithPassword(const Json& envelope, std::string_view password) {
  if (!isBackupEnvelope(envelope)) return std::nullopt;
  const double iterations = js::toNumber(envelope["iterations"]);
  // get_ref cannot fail here, because isBackupEnvelope already required a string salt.
  const auto salt = fromBase64(envelope["salt"].get_ref<const std::string&>());
  // Checked before deriving, so a damaged count never reaches pbkdf2Sha256.
  if (!iterationsAllowed(iterations) || !salt) return std::nullopt;
  const DataKey key(pbkdf2Sha256(password, *salt, iterations));
  return decryptWithKey(envelope, &key);
}

bool sameKeyParameters(const Json& envelope, const KeyParameters& parameters) {
  return isBackupEnvelope(envelope) && envelope["salt"] == parameters.salt &&
         js::toNumber(envelope["iterations"]) == parameters.iterations;
}

}  // namespace tikra::safety
