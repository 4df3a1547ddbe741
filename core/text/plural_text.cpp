/*
 * Chooses and checks the plural form of a counting text using ICU plural rules. Each language's
 * rules come from icuPerThread through rulesFor, which all three lookups share. pluralCategory
 * turns a count into a category name. textForCount applies it to a table value that isPluralForms
 * has accepted, and pluralCategories lists the categories a language distinguishes.
 */
#include "core/text/plural_text.h"

#include <unicode/plurrule.h>
#include <unicode/strenum.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include "core/text/icu_per_thread.h"

namespace tikra::text {

namespace {

// The CLDR category names; isPluralForms rejects a member with any other name.
constexpr std::array<std::string_view, 6> kCategories{"zero", "one", "two", "few", "many", "other"};

const icu::PluralRules& rulesFor(std::string_view language) {
  return icuPerThread<icu::PluralRules>(language,
                                        [](const icu::Locale& locale, UErrorCode& status) {
                                          return icu::PluralRules::forLocale(locale, status);
                                        });
}

}  // namespace

std::string pluralCategory(std::string_view language, const nlohmann::json& count) {
  // A null, a string or a missing count all end here, so such a text shows its "other" form.
  if (!count.is_number()) return "other";
  std::string category;
  rulesFor(language).select(count.get<double>()).toUTF8String(category);
  return category;
}

std::set<std::string> pluralCategories(std::string_view language) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::StringEnumeration> keywords(rulesFor(language).getKeywords(status));
  std::set<std::string> categories;
  // A null enumeration ends the loop at once; the failed status from getKeywords then raises the
  // error below.
  while (const char* keyword = keywords ? keywords->next(nullptr, status) : nullptr)
    categories.insert(keyword);
  if (U_FAILURE(status)) throw std::runtime_error("plural categories unreadable");
  return categories;
}

bool isPluralForms(const nlohmann::json& node) {
  if (!node.is_object() || !node.contains("other")) return false;
  for (const auto& [name, text] : node.items()) {
    if (!text.is_string() || std::ranges::find(kCategories, name) == kCategories.end())
      return false;
  }
  return true;
}

const std::string* textForCount(const nlohmann::json& node, std::string_view language,
                                const nlohmann::json& params) {
  if (node.is_string()) return node.get_ptr<const std::string*>();
  if (!isPluralForms(node)) return nullptr;
  const auto count =
      params.is_object() && params.contains("count") ? params.at("count") : nlohmann::json();
  const auto form = node.find(pluralCategory(language, count));
  // When the rules pick a category the text lacks, the text falls back to "other", which
  // isPluralForms has already required.
  return (form != node.end() ? *form : node.at("other")).get_ptr<const std::string*>();
}

}  // namespace tikra::text
