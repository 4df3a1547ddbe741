// How a state document or the registry travels to and from its stored text: plain JSON, or the
// sealed envelope of that JSON while a data key is set. Reading refuses what it cannot trust:
// text that does not parse raises StoredDataCorruptError (with where it lies and its raw text),
// an envelope without a key raises StorageLockedError.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/model/normalize.h"
#include "core/store/database.h"
#include "core/store/envelope.h"
#include "core/store/storage_errors.h"
#include "core/workspace/registry.h"

namespace tikra::store {

// The plain JSON value held by `text`; `codec` may be null (no data key).
nlohmann::ordered_json readStoredValue(const std::string& text, const EnvelopeCodec* codec,
                                       StoredValuePlace place, std::string_view key);

// The same for a state document, read by model::parseDocument (its entries taken while parsing).
model::ParsedDocument readStoredState(std::string_view text, const EnvelopeCodec* codec,
                                      StoredValuePlace place, std::string_view key);
model::ParsedDocument readStoredState(TextSource& text, const EnvelopeCodec* codec,
                                      StoredValuePlace place, std::string_view key);

// The workspace registry: its meta record, or the default registry when there is none.
inline constexpr std::string_view kRegistryId = "workspaces";
workspace::Registry readRegistry(Database& database, const EnvelopeCodec* codec,
                                 std::int64_t nowMs);

// The text to store for the JSON text `plainJson`.
std::string storedText(const std::string& plainJson, const EnvelopeCodec* codec);

}  // namespace tikra::store
