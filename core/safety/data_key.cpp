/*
 * Derives, stores and checks the at-rest data key. createDataKey draws a salt, derives the key
 * with PBKDF2 and seals the fixed check text; the returned parameters are what gets stored.
 * unlockDataKey later derives a key again from a password and the stored salt and iterations. It
 * accepts that key only if it opens the check value back to the same text.
 */
#include "core/safety/data_key.h"

#include "core/util/base64.h"
#include "core/util/js.h"

namespace tikra::safety {
namespace {

// Fixed for good: installations that encrypted with it keep opening only with the same text.
constexpr std::string_view kCheckText = "tikranext-data-check";
static_assert(kCheckText.size() == 20);

std::shared_ptr<const DataKey> deriveDataKey(std::string_view password, std::string_view salt,
                                             double iterations) {
  return std::make_shared<const DataKey>(pbkdf2Sha256(password, salt, iterations));
}

}  // namespace

Json KeyParameters::toJson() const {
  // Iterations are cast so they are written as an integer, 310000 rather than 310000.0.
  return Json{{"v", 1},
              {"iterations", static_cast<std::int64_t>(iterations)},
              {"salt", salt},
              {"check", check}};
}

std::optional<KeyParameters> parseKeyParameters(std::string_view text) {
  const auto value = Json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  const auto salt = value.find("salt");
  const auto iterations = value.find("iterations");
  const auto check = value.find("check");
  // A member that is present but falsy makes the record absent, such as iterations 0 or an empty
  // salt. So does a salt that is not decodable base64.
  if (salt == value.end() || iterations == value.end() || check == value.end() ||
      !js::truthy(&*salt) || !js::truthy(&*iterations) || !js::truthy(&*check) ||
      !salt->is_string() || !fromBase64(salt->get_ref<const std::string&>())) {
    return std::nullopt;
  }
  // Converted as JavaScript would, so a string "310000" is accepted, while 2.5 or 2e7 fails the
  // range check.
  const double count = js::toNumber(*iterations);
  if (!iterationsAllowed(count)) return std::nullopt;
  return KeyParameters{count, salt->get<std::string>(), *check};
}

Json DataKey::seal(std::string_view plainJson) const {
  auto sealed = sealText(plainJson);
  return Json{{"v", 1}, {"enc", "aes-256-gcm"}, {"iv", sealed["iv"]}, {"ct", sealed["ct"]}};
}

std::string DataKey::open(const Json& envelope) const {
  auto plain = tryOpen(envelope);
  if (!plain) throw CryptoError("the stored value does not open with this key");
  return std::move(*plain);
}

std::optional<std::string> DataKey::tryOpen(const Json& sealed) const {
  return openSealed(key_, sealed);
}

NewDataKey createDataKey(std::string_view password, double iterations) {
  if (js::utf16Length(password) < kDataPasswordMin) {
    throw CryptoError("data-encryption-password-too-short");
  }
  const auto saltBase64 = randomBase64(kSaltBytes);
  // The key is derived from the bytes of the base64 salt just made, so it matches the salt text
  // that gets stored.
  auto key = deriveDataKey(password, *fromBase64(saltBase64), iterations);
  auto check = key->sealText(kCheckText);
  return {std::move(key), KeyParameters{iterations, saltBase64, std::move(check)}};
}

std::shared_ptr<const DataKey> unlockDataKey(const KeyParameters& parameters,
                                             std::string_view password) {
  const auto salt = fromBase64(parameters.salt);
  if (!salt) return nullptr;
  auto key = deriveDataKey(password, *salt, parameters.iterations);
  const auto opened = key->tryOpen(parameters.check);
  // A wrong password yields a different key, which the GCM tag rejects. It ends here as null, not
  // as an exception.
  if (!opened || *opened != kCheckText) return nullptr;
  return key;
}

}  // namespace tikra::safety
