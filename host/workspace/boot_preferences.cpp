/*
 * Builds the start page's theme and locale from the preferences, falling back to default-built
 * BootPreferences when a StorageError is thrown.
 */
#include "host/workspace/boot_preferences.h"

#include <iostream>

#include "core/store/storage_errors.h"
#include "core/text/display_preferences.h"

namespace tikra::host {

resources::BootPreferences readBootPreferences(store::KeyValueStore& preferences) {
  try {
    return {.theme = text::readThemePreference(preferences),
            .locale = text::readLanguagePreference(preferences)};
  } catch (const store::StorageError& e) {
    std::cerr << "Preferences could not be read: " << e.what() << '\n';
    return {};
  }
}

}  // namespace tikra::host
