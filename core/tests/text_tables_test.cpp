// Every text exists in all six languages, in the base tables and in each plugin's tables, and
// every table is a tree of texts (or lists of texts) whose placeholders agree between languages.
// A text that counts has exactly the plural forms its language tells apart.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "core/text/embedded_tables.h"
#include "core/text/languages.h"
#include "core/text/plural_text.h"

namespace tikra::text {
namespace {

using nlohmann::json;

struct Leaves {
  std::map<std::string, std::set<std::string>> placeholders;  // key → its placeholder names
  std::vector<std::string> problems;
};

std::set<std::string> placeholdersOf(const std::string& text) {
  static const std::regex pattern(R"(\{(\w+)\})");
  std::set<std::string> names;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
    names.insert((*it)[1]);
  return names;
}

// The forms' placeholders together: a form may leave out the number ("one entry").
void collectPluralForms(const json& forms, const std::string& path, const std::string& language,
                        Leaves& out) {
  std::set<std::string> categories;
  auto& names = out.placeholders[path];
  for (const auto& [category, text] : forms.items()) {
    categories.insert(category);
    if (text.get<std::string>().empty()) out.problems.push_back(path + ": empty " + category);
    names.merge(placeholdersOf(text.get<std::string>()));
  }
  if (categories != pluralCategories(language))
    out.problems.push_back(path + ": plural forms other than the language's");
}

void collect(const json& node, const std::string& path, const std::string& language, Leaves& out) {
  if (isPluralForms(node)) {
    collectPluralForms(node, path, language, out);
  } else if (node.is_object()) {
    if (node.empty()) out.problems.push_back(path + ": empty group");
    for (const auto& [name, child] : node.items())
      collect(child, path.empty() ? name : path + "." + name, language, out);
  } else if (node.is_string()) {
    if (node.get<std::string>().empty()) out.problems.push_back(path + ": empty text");
    out.placeholders[path] = placeholdersOf(node.get<std::string>());
  } else if (node.is_array() && std::ranges::all_of(node, &json::is_string)) {
    out.placeholders[path] = {};
  } else {
    out.problems.push_back(path + ": neither a text nor a list of texts");
  }
}

// Tables by plugin ("" for the base) and language.
std::map<std::string, std::map<std::string, Leaves>> allTables() {
  std::map<std::string, std::map<std::string, Leaves>> tables;
  for (const auto& table : embeddedTables()) {
    collect(json::parse(table.json), std::string(table.group), std::string(table.language),
            tables[std::string(table.plugin)][std::string(table.language)]);
  }
  return tables;
}

TEST(TextTables, EveryKeyExistsInAllSixLanguages) {
  const auto tables = allTables();
  ASSERT_TRUE(tables.contains("")) << "no base tables compiled in";
  for (const auto& [plugin, languages] : tables) {
    const auto where = plugin.empty() ? std::string("base") : "plugin " + plugin;
    for (const auto& language : kLanguages) {
      EXPECT_TRUE(languages.contains(std::string(language.code)))
          << where << ": no table for " << language.code;
    }
    const auto& german = languages.at("de");
    for (const auto& [code, leaves] : languages) {
      EXPECT_TRUE(isLanguage(code)) << where << ": table for unknown language " << code;
      for (const auto& problem : leaves.problems)
        ADD_FAILURE() << where << " " << code << ": " << problem;
      for (const auto& [key, names] : german.placeholders) {
        const auto found = leaves.placeholders.find(key);
        if (found == leaves.placeholders.end()) {
          ADD_FAILURE() << where << ": " << key << " missing in " << code;
        } else {
          EXPECT_EQ(found->second, names) << where << ": placeholders of " << key << " in " << code;
        }
      }
      for (const auto& [key, names] : leaves.placeholders) {
        EXPECT_TRUE(german.placeholders.contains(key))
            << where << ": " << key << " only in " << code;
      }
    }
  }
}

// Every text of `node` with its key, lists included.
void eachText(const json& node, const std::string& path,
              const std::function<void(const std::string&, const std::string&)>& visit) {
  if (node.is_string()) {
    visit(path, node.get<std::string>());
  } else if (node.is_structured()) {
    for (const auto& [name, child] : node.items())
      eachText(child, path.empty() ? name : path + "." + name, visit);
  }
}

// The lower-cased words of a text; bytes beyond ASCII count as letters, so "tú" stays one word.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words(1);
  for (const unsigned char c : text) {
    if (std::isalpha(c) || c >= 0x80) {
      words.back() += static_cast<char>(std::tolower(c));
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  return words;
}

// Spanish and Dutch address the user formally throughout, as German does ("Sie"): the words of
// the familiar form never appear.
TEST(TextTables, SpanishAndDutchAddressTheUserFormally) {
  const std::map<std::string, std::set<std::string>> familiar = {
      {"es", {"tu", "tus", "tú", "te", "ti", "contigo", "puedes", "tienes", "quieres", "debes"}},
      {"nl", {"je", "jij", "jou", "jouw", "jezelf", "kun", "heb"}},
  };
  for (const auto& table : embeddedTables()) {
    const auto found = familiar.find(std::string(table.language));
    if (found == familiar.end()) continue;
    eachText(json::parse(table.json), std::string(table.group),
             [&](const std::string& key, const std::string& text) {
               for (const auto& word : wordsOf(text)) {
                 EXPECT_FALSE(found->second.contains(word))
                     << table.language << " " << key << ": \"" << word << "\" in " << text;
               }
             });
  }
}

}  // namespace
}  // namespace tikra::text
