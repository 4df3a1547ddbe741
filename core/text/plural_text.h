// Texts that count something. Such a text is not one string but its plural forms: an object with
// one member per plural category of the language (CLDR: zero, one, two, few, many, other), e.g.
// {"one": "{count} entry", "other": "{count} entries"}. The `count` parameter chooses the form by
// the plural rules (ICU) of the language whose table holds the text; a count that is no number,
// or a category the text lacks, takes `other`. The page chooses the same way with
// Intl.PluralRules; both run the shared cases in locales/cases/formatting.json.
#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

namespace tikra::text {

// "one", "many", "other", … for `count` in the language's own locale.
std::string pluralCategory(std::string_view language, const nlohmann::json& count);

// The categories the language tells apart, for checking its tables.
std::set<std::string> pluralCategories(std::string_view language);

// Whether a table value is a text's plural forms rather than a group of texts: only category
// members, `other` among them, each a text.
bool isPluralForms(const nlohmann::json& node);

// The text a table value gives for `params.count`: a text as it is, plural forms by the
// language's rules; null for anything else (a group, a list).
const std::string* textForCount(const nlohmann::json& node, std::string_view language,
                                const nlohmann::json& params);

}  // namespace tikra::text
