// The seam for at-rest encryption. While a data key is set, the store writes the sealed form of
// each state record and of the workspace registry in place of the plain JSON, and opens what it
// reads. The cipher itself lives with the encryption code; the store only needs the shape test
// (to notice a sealed value read without a key) and this interface.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tikra::store {

// An object with `enc` "aes-256-gcm" and string `iv` and `ct`.
bool isValueEnvelope(const nlohmann::ordered_json& value);

class EnvelopeCodec {
 public:
  virtual ~EnvelopeCodec() = default;
  // The envelope of `plainJson` (the JSON text of the value).
  virtual nlohmann::ordered_json seal(std::string_view plainJson) const = 0;
  // The JSON text inside `envelope`; throws when the key does not fit or the envelope is damaged.
  virtual std::string open(const nlohmann::ordered_json& envelope) const = 0;
};

}  // namespace tikra::store
