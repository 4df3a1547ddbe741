/*
 * Turns app lock records to and from their stored JSON text, creates a record by salting and
 * hashing a new password, and checks a candidate by re-deriving with the stored salt and count.
 * parseAppLock answers no record for malformed text instead of throwing.
 */
#include "core/safety/app_lock.h"

#include "core/util/base64.h"
#include "core/util/js.h"

namespace tikra::safety {

std::string AppLockRecord::toText() const {
  // The count is written as an integer, so any fraction is dropped; `v` is always 1.
  return Json{{"v", 1},
              {"iterations", static_cast<std::int64_t>(iterations)},
              {"salt", salt},
              {"hash", hash}}
      .dump();
}

std::optional<AppLockRecord> parseAppLock(std::string_view text) {
  // Parsing with exceptions turned off makes bad text a discarded value instead of a throw.
  const auto value = Json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  const auto salt = value.find("salt");
  const auto hash = value.find("hash");
  const auto iterations = value.find("iterations");
  // Truthiness in the JavaScript sense rejects empty strings and a zero count; salt and hash must
  // also decode as base64.
  if (salt == value.end() || hash == value.end() || iterations == value.end() ||
      !js::truthy(&*salt) || !js::truthy(&*hash) || !js::truthy(&*iterations) ||
      !salt->is_string() || !hash->is_string() ||
      !fromBase64(salt->get_ref<const std::string&>()) ||
      !fromBase64(hash->get_ref<const std::string&>())) {
    return std::nullopt;
  }
  // The count goes through js::toNumber, so a member that is not a JSON number can still pass if
  // it converts to an allowed value.
  const double count = js::toNumber(*iterations);
  if (!iterationsAllowed(count)) return std::nullopt;
  return AppLockRecord{count, salt->get<std::string>(), hash->get<std::string>()};
}

AppLockRecord makeAppLock(std::string_view password, double iterations) {
  if (js::utf16Length(password) < kAppPasswordMin) throw CryptoError("app-password-too-short");
  const auto salt = randomBase64(kSaltBytes);
  const auto hash = pbkdf2Sha256(password, *fromBase64(salt), iterations);
  return {iterations, salt, toBase64(hash.view())};
}

bool verifyAppPassword(const AppLockRecord& record, std::string_view password) {
  const auto salt = fromBase64(record.salt);
  const auto stored = fromBase64(record.hash);
  if (!salt || !stored) return false;
  const auto derived = pbkdf2Sha256(password, *salt, record.iterations);
  return constantTimeEqual(derived.view(), *stored);
}

}  // namespace tikra::safety
