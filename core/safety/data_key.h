// The key of at-rest encryption and its stored parameters.
//
// Key parameters (preference `tikranext-data-crypto-v1`, store::kDataCryptoKey): {v: 1, iterations,
// salt, check}, where `check` is the sealed value of a fixed 20-character text: a password that
// opens it yields the right key, and the key itself is never stored. A record that does not parse,
// lacks a member, or carries an iteration count out of range counts as absent (damaged).
//
// A DataKey lives only in memory. As the store's codec it seals a value's JSON text into the
// stored-value envelope {v: 1, enc: "aes-256-gcm", iv, ct} and opens it again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/safety/crypto.h"
#include "core/store/envelope.h"

namespace tikra::safety {

inline constexpr double kDataKeyIterations = 310000;
// Fewer characters (UTF-16 units, as the page counts them) cannot switch on encryption.
inline constexpr std::size_t kDataPasswordMin = 8;

struct KeyParameters {
  double iterations = kDataKeyIterations;
  std::string salt;  // base64
  Json check;        // sealed value of the check text

  Json toJson() const;
  std::string toText() const { return toJson().dump(); }
};

// Absent for text that does not parse, a missing or falsy member, or a count out of range.
std::optional<KeyParameters> parseKeyParameters(std::string_view text);

class DataKey : public store::EnvelopeCodec {
 public:
  explicit DataKey(Secret key) : key_(std::move(key)) {}

  Json seal(std::string_view plainJson) const override;
  // Throws CryptoError when the key does not fit or the envelope is damaged.
  std::string open(const Json& envelope) const override;
  // The plaintext of `{iv, ct}` members, nullopt when this key does not open them.
  std::optional<std::string> tryOpen(const Json& sealed) const;
  // A sealed value `{iv, ct}` (no envelope members): the check text, a backup's content.
  Json sealText(std::string_view plain) const { return safety::sealText(key_, plain); }

 private:
  Secret key_;
};

struct NewDataKey {
  std::shared_ptr<const DataKey> key;
  KeyParameters parameters;
};

// Too short a password: CryptoError "data-encryption-password-too-short".
NewDataKey createDataKey(std::string_view password, double iterations = kDataKeyIterations);
// The key the password yields, or null when it cannot open the check value.
std::shared_ptr<const DataKey> unlockDataKey(const KeyParameters& parameters,
                                             std::string_view password);

}  // namespace tikra::safety
