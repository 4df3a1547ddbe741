/*
 * Recognises the sealed form by shape alone: the three fields are checked for presence and type,
 * and nothing is opened or decoded.
 */
#include "core/store/envelope.h"

namespace tikra::store {

bool isValueEnvelope(const nlohmann::ordered_json& value) {
  if (!value.is_object()) return false;
  const auto enc = value.find("enc");
  const auto iv = value.find("iv");
  const auto ct = value.find("ct");
  return enc != value.end() && *enc == "aes-256-gcm" && iv != value.end() && iv->is_string() &&
         ct != value.end() && ct->is_string();
}

}  // namespace tikra::store
