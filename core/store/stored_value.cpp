/*
 * Turns stored text into plain JSON in two parses: first the text itself and then, when that
 * parses to a value envelope, the text the codec opens from it. A parse failure at either stage
 * becomes StoredDataCorruptError carrying the original stored text, never the opened one, so the
 * record can be shown as it lies on disk. storedText works the other way, sealing through the
 * codec when one is given.
 */
#include "core/store/stored_value.h"

#include "core/util/ordered_parse.h"

namespace tikra::store {
namespace {

nlohmann::ordered_json parseValue(std::string_view text, StoredValuePlace place,
                                  std::string_view key, std::string_view raw) {
  try {
    return parseOrdered(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw StoredDataCorruptError(place, std::string(key), std::string(raw), e.what());
  }
}

}  // namespace

nlohmann::ordered_json readStoredValue(const std::string& text, const EnvelopeCodec* codec,
                                       StoredValuePlace place, std::string_view key) {
  auto value = parseValue(text, place, key, text);
  if (!isValueEnvelope(value)) return value;
  if (!codec) throw StorageLockedError();
  return parseValue(codec->open(value), place, key, text);
}

model::ParsedDocument readStoredState(std::string_view text, const EnvelopeCodec* codec,
                                      StoredValuePlace place, std::string_view key) {
  // Wraps the string so both overloads share one parse path.
  TextView view(text);
  return readStoredState(view, codec, place, key);
}

model::ParsedDocument readStoredState(TextSource& text, const EnvelopeCodec* codec,
                                      StoredValuePlace place, std::string_view key) {
  model::ParsedDocument parsed;
  try {
    parsed = model::parseDocument(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw StoredDataCorruptError(place, std::string(key), wholeText(text), e.what());
  }
  // A plain document is returned as parsed; only an envelope needs the codec and a second parse.
  if (!isValueEnvelope(parsed.value)) return parsed;
  if (!codec) throw StorageLockedError();
  const auto plain = codec->open(parsed.value);
  try {
    return model::parseDocument(plain);
  } catch (const nlohmann::json::parse_error& e) {
    throw StoredDataCorruptError(place, std::string(key), wholeText(text), e.what());
  }
}

workspace::Registry readRegistry(Database& database, const EnvelopeCodec* codec,
                                 std::int64_t nowMs) {
  const auto row = database.readMeta(kRegistryId);
  // With no registry row yet, the default registry built from nowMs is returned. A stored one is
  // still normalised against the same time.
  if (!row) return workspace::defaultRegistry(nowMs);
  return workspace::normalizeRegistry(
      readStoredValue(row->data, codec, StoredValuePlace::MetaRecord, kRegistryId), nowMs);
}

std::string storedText(const std::string& plainJson, const EnvelopeCodec* codec) {
  // Without a codec the plain JSON is stored as is; with one, the sealed envelope is serialised by
  // dump().
  return codec ? codec->seal(plainJson).dump() : plainJson;
}

}  // namespace tikra::store
