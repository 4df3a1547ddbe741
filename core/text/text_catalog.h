// The texts of every language: base tables, plus the dictionaries plugins register, reached as
// "plugins.<key>.<rest>", and their live-help texts, merged into the language's `helpTips`.
// `t` looks a key up along the language's text chain (the language, English unless it is German,
// German) and returns the key itself when no table has it; a text that counts takes the plural
// form of `params.count` (core/text/plural_text.h). Safe to use from several threads.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "core/text/text_lookup.h"

namespace tikra::text {

struct PluginTexts {
  std::string key;
  TextTable texts = TextTable::object();
  TextTable helpTips = TextTable::object();
};

class TextCatalog {
 public:
  // Unknown language codes are kept under German, as everywhere else. Tables added for one
  // language are merged, so each group of texts may come from its own file.
  void addBaseTable(std::string_view language, TextTable table);
  void registerPluginTexts(std::string_view language, const PluginTexts& entry);

  std::string t(std::string_view language, std::string_view key,
                const nlohmann::json& params = nlohmann::json::object()) const;

 private:
  struct Tables {
    TextTable base = TextTable::object();
    TextTable plugins = TextTable::object();
    TextTable helpTips = TextTable::object();
  };

  const TextTable* find(const Tables& tables, std::string_view key) const;

  mutable std::shared_mutex mutex_;
  std::map<std::string, Tables, std::less<>> languages_;
};

// The catalog of the compiled-in tables, with every plugin table registered; built on first use.
TextCatalog& builtInCatalog();

inline std::string t(std::string_view language, std::string_view key,
                     const nlohmann::json& params = nlohmann::json::object()) {
  return builtInCatalog().t(language, key, params);
}

inline void registerPluginTexts(std::string_view language, const PluginTexts& entry) {
  builtInCatalog().registerPluginTexts(language, entry);
}

}  // namespace tikra::text
