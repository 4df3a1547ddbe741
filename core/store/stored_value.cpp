#include "core/store/stored_value.h"

namespace tikra::store {
namespace {

nlohmann::ordered_json parse(const std::string& text, StoredValuePlace place, std::string_view key,
                             const std::string& raw) {
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw StoredDataCorruptError(place, std::string(key), raw, e.what());
  }
}

}  // namespace

nlohmann::ordered_json readStoredValue(const std::string& text, const EnvelopeCodec* codec,
                                       StoredValuePlace place, std::string_view key) {
  auto value = parse(text, place, key, text);
  if (!isValueEnvelope(value)) return value;
  if (!codec) throw StorageLockedError();
  return parse(codec->open(value), place, key, text);
}

std::string storedText(const std::string& plainJson, const EnvelopeCodec* codec) {
  return codec ? codec->seal(plainJson).dump() : plainJson;
}

}  // namespace tikra::store
