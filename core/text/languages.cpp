/*
 * Looks languages up in the fixed kLanguages table and maps a language code to its locales and
 * fallback chains. Codes not in the table resolve to the first entry, German.
 */
#include "core/text/languages.h"

#include <algorithm>

namespace tikra::text {

namespace {

const LanguageInfo* find(std::string_view code) {
  // A linear search of the table by the code member.
  const auto* found = std::ranges::find(kLanguages, code, &LanguageInfo::code);
  return found == kLanguages.end() ? nullptr : found;
}

// Unknown codes read as German.
const LanguageInfo& infoOf(std::string_view code) {
  const auto* found = find(code);
  // kLanguages.front() is German, the first entry, so every unknown code reads as German.
  return found ? *found : kLanguages.front();
}

}  // namespace

bool isLanguage(std::string_view code) {
  return find(code) != nullptr;
}

std::string_view languageOrDefault(std::string_view code) {
  return infoOf(code).code;
}

std::string_view formattingLocale(std::string_view language) {
  // Only the exact code "en" gets "en-US"; every other string, known or not, gets "de-DE".
  return language == "en" ? "en-US" : "de-DE";
}

std::string_view ownLocale(std::string_view language) {
  return infoOf(language).ownLocale;
}

std::vector<std::string_view> textChain(std::string_view language) {
  const auto code = languageOrDefault(language);
  if (code == "de") return {"de"};
  if (code == "en") return {"en", "de"};
  // For "fr" this gives fr, en, de; an unknown code has already become "de" and gets only {"de"}.
  return {code, "en", "de"};
}

std::vector<std::string_view> pluginLanguageChain(std::string_view language) {
  const auto code = languageOrDefault(language);
  if (code == "de") return {"de"};
  if (code == "en") return {"en", "de"};
  // Unlike textChain, other languages stop at English, with no German after it.
  return {code, "en"};
}

}  // namespace tikra::text
