// The languages the program speaks, and the locales each one uses.
// German is the default and the base; English is the second base. Numbers, money, dates and
// times are formatted "en-US" for English and "de-DE" for every other language; names of
// weekdays and months and the order of names follow the language's own locale.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace tikra::text {

struct LanguageInfo {
  std::string_view code;
  std::string_view ownName;
  std::string_view ownLocale;
};

inline constexpr std::array<LanguageInfo, 6> kLanguages{{
    {"de", "Deutsch", "de-DE"},
    {"en", "English", "en-US"},
    {"fr", "Français", "fr-FR"},
    {"es", "Español", "es-ES"},
    {"it", "Italiano", "it-IT"},
    {"nl", "Nederlands", "nl-NL"},
}};

inline constexpr std::string_view kDefaultLanguage = "de";

bool isLanguage(std::string_view code);

// The code itself when it names a language, else German.
std::string_view languageOrDefault(std::string_view code);

std::string_view formattingLocale(std::string_view language);

std::string_view ownLocale(std::string_view language);

// Where a text is looked up: the language, English (German already is the base), German.
std::vector<std::string_view> textChain(std::string_view language);

// Which plugin dictionaries serve a language: German alone; English then German; any other
// language then English.
std::vector<std::string_view> pluginLanguageChain(std::string_view language);

}  // namespace tikra::text
