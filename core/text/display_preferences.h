// The language and colour theme the user chose, as kept in the preferences. Earlier versions of
// the program kept them under "tikralite-locale" and "tikralite-theme": when the current key is
// absent the earlier one is read and a valid value is copied to the current key, so the next
// start no longer needs it. Copying is best effort; a preference store that refuses the write
// still yields the value read.
#pragma once

#include <string>

#include "core/store/key_value_store.h"

namespace tikra::text {

inline constexpr std::string_view kLocaleKey = "tikranext-locale";
inline constexpr std::string_view kLegacyLocaleKey = "tikralite-locale";
inline constexpr std::string_view kThemeKey = "tikranext-theme";
inline constexpr std::string_view kLegacyThemeKey = "tikralite-theme";

// A language code; German when nothing valid is stored.
std::string readLanguagePreference(store::KeyValueStore& preferences);
// The same for what must always get an answer (a refusal's text, the names of blank records):
// preferences that cannot be read mean the default language.
std::string interfaceLanguage(store::KeyValueStore& preferences);

// "dark" or "light"; light when nothing valid is stored.
std::string readThemePreference(store::KeyValueStore& preferences);

}  // namespace tikra::text
