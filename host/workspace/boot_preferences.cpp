#include "host/workspace/boot_preferences.h"

#include <array>
#include <iostream>
#include <optional>

#include "core/store/storage_errors.h"

namespace tikra::host {
namespace {

constexpr std::array<std::string_view, 2> kThemes = {"light", "dark"};
constexpr std::array<std::string_view, 6> kLocales = {"de", "en", "fr", "es", "it", "nl"};

template <std::size_t N>
bool oneOf(const std::optional<std::string>& value, const std::array<std::string_view, N>& valid) {
  if (!value) return false;
  for (const auto each : valid) {
    if (*value == each) return true;
  }
  return false;
}

template <std::size_t N>
std::optional<std::string> readWithFallback(store::KeyValueStore& preferences, std::string_view key,
                                            std::string_view earlier,
                                            const std::array<std::string_view, N>& valid) {
  try {
    if (auto value = preferences.get(key)) return oneOf(value, valid) ? value : std::nullopt;
    auto value = preferences.get(earlier);
    if (!oneOf(value, valid)) return std::nullopt;
    try {
      preferences.set(key, *value);
    } catch (const store::StorageError& e) {
      // The earlier key still answers next time; only the copy is missing.
      std::cerr << "Preference could not be copied: " << e.what() << '\n';
    }
    return value;
  } catch (const store::StorageError& e) {
    std::cerr << "Preferences could not be read: " << e.what() << '\n';
    return std::nullopt;
  }
}

}  // namespace

resources::BootPreferences readBootPreferences(store::KeyValueStore& preferences) {
  resources::BootPreferences boot;
  if (auto theme = readWithFallback(preferences, "tikranext-theme", "tikralite-theme", kThemes))
    boot.theme = std::move(*theme);
  if (auto locale = readWithFallback(preferences, "tikranext-locale", "tikralite-locale", kLocales))
    boot.locale = std::move(*locale);
  return boot;
}

}  // namespace tikra::host
