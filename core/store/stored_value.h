// How a state document or the registry travels to and from its stored text: plain JSON, or the
// sealed envelope of that JSON while a data key is set. Reading refuses what it cannot trust:
// text that does not parse raises StoredDataCorruptError (with where it lies and its raw text),
// an envelope without a key raises StorageLockedError.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/store/envelope.h"
#include "core/store/storage_errors.h"

namespace tikra::store {

// The plain JSON value held by `text`; `codec` may be null (no data key).
nlohmann::ordered_json readStoredValue(const std::string& text, const EnvelopeCodec* codec,
                                       StoredValuePlace place, std::string_view key);

// The text to store for the JSON text `plainJson`.
std::string storedText(const std::string& plainJson, const EnvelopeCodec* codec);

}  // namespace tikra::store
