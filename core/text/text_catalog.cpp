/*
 * Holds the text tables per language behind a shared mutex. Writers merge base tables and plugin
 * texts under an exclusive lock, and t looks up keys under a shared lock. Base keys are found
 * directly, while keys under "plugins." and "helpTips." fall back to the plugin and help-tip
 * tables. builtInCatalog fills one process-wide catalog from the embedded tables on first use.
 */
#include "core/text/text_catalog.h"

#include <mutex>
#include <utility>

#include "core/text/embedded_tables.h"
#include "core/text/languages.h"
#include "core/text/plural_text.h"

namespace tikra::text {

namespace {

constexpr std::string_view kPluginsPrefix = "plugins.";
constexpr std::string_view kHelpTipsPrefix = "helpTips.";

// A plugin table file holds {"texts": {…}, "helpTips": {…}}; both members are optional.
PluginTexts pluginTextsOf(std::string_view key, const TextTable& file) {
  PluginTexts entry{.key = std::string(key)};
  if (const auto texts = file.find("texts"); texts != file.end() && texts->is_object())
    entry.texts = *texts;
  if (const auto tips = file.find("helpTips"); tips != file.end() && tips->is_object())
    entry.helpTips = *tips;
  return entry;
}

}  // namespace

void TextCatalog::addBaseTable(std::string_view language, TextTable table) {
  std::unique_lock lock(mutex_);
  // merge_patch lets a later table for the same language override members of earlier ones, or
  // remove them with null values.
  languages_[std::string(languageOrDefault(language))].base.merge_patch(table);
}

void TextCatalog::registerPluginTexts(std::string_view language, const PluginTexts& entry) {
  std::unique_lock lock(mutex_);
  auto& tables = languages_[std::string(languageOrDefault(language))];
  // A plugin's texts replace whatever that key held before, while its help tips merge into one
  // shared table.
  tables.plugins[entry.key] = entry.texts;
  if (entry.helpTips.is_object()) tables.helpTips.merge_patch(entry.helpTips);
}

// A base value that is no text (a group) leaves the key to the plugin tables, as a missing one.
const TextTable* TextCatalog::find(const Tables& tables, std::string_view key) const {
  const auto* node = findNode(tables.base, key);
  if (node && (node->is_string() || isPluralForms(*node))) return node;
  if (key.starts_with(kPluginsPrefix))
    return findNode(tables.plugins, key.substr(kPluginsPrefix.size()));
  if (key.starts_with(kHelpTipsPrefix))
    return findNode(tables.helpTips, key.substr(kHelpTipsPrefix.size()));
  return nullptr;
}

std::string TextCatalog::t(std::string_view language, std::string_view key,
                           const nlohmann::json& params) const {
  std::shared_lock lock(mutex_);
  // The first language in the chain with a usable text wins; a key found nowhere comes back as the
  // key itself.
  for (const auto code : textChain(language)) {
    const auto tables = languages_.find(code);
    if (tables == languages_.end()) continue;
    const auto* node = find(tables->second, key);
    if (const auto* text = node ? textForCount(*node, code, params) : nullptr)
      return fillPlaceholders(*text, params);
  }
  return std::string(key);
}

TextCatalog& builtInCatalog() {
  static TextCatalog catalog;
  // A function-local static is initialised once, so the loader runs once even when several threads
  // call this at the same time.
  static const bool loaded = [] {
    for (const auto& table : embeddedTables()) {
      auto parsed = TextTable::parse(table.json);
      if (table.plugin.empty())
        catalog.addBaseTable(table.language, TextTable{{std::string(table.group), parsed}});
      else
        catalog.registerPluginTexts(table.language, pluginTextsOf(table.plugin, parsed));
    }
    return true;
  }();
  static_cast<void>(loaded);
  return catalog;
}

}  // namespace tikra::text
