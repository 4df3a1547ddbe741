#include "core/text/display_preferences.h"

#include <functional>
#include <optional>

#include "core/store/storage_errors.h"
#include "core/text/languages.h"

namespace tikra::text {

namespace {

bool isTheme(std::string_view value) {
  return value == "dark" || value == "light";
}

// The stored value of `key`, else of `legacyKey`, when it is valid. A valid legacy value is
// copied to `key`.
std::optional<std::string> readWithLegacy(store::KeyValueStore& preferences, std::string_view key,
                                          std::string_view legacyKey,
                                          const std::function<bool(std::string_view)>& valid) {
  if (auto value = preferences.get(key)) {
    if (valid(*value)) return value;
    return std::nullopt;
  }
  auto legacy = preferences.get(legacyKey);
  if (!legacy || !valid(*legacy)) return std::nullopt;
  try {
    preferences.set(key, *legacy);
  } catch (const store::StorageError&) {
    // The value still applies for this run; the copy is tried again next time.
  }
  return legacy;
}

}  // namespace

std::string readLanguagePreference(store::KeyValueStore& preferences) {
  const auto value = readWithLegacy(preferences, kLocaleKey, kLegacyLocaleKey, isLanguage);
  return value ? *value : std::string(kDefaultLanguage);
}

std::string interfaceLanguage(store::KeyValueStore& preferences) {
  try {
    return readLanguagePreference(preferences);
  } catch (const store::StorageError&) {
    return std::string(kDefaultLanguage);
  }
}

std::string readThemePreference(store::KeyValueStore& preferences) {
  const auto value = readWithLegacy(preferences, kThemeKey, kLegacyThemeKey, isTheme);
  return value ? *value : "light";
}

}  // namespace tikra::text
