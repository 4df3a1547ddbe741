#include "core/text/default_names.h"

#include "core/text/embedded_tables.h"
#include "core/text/languages.h"
#include "core/text/text_catalog.h"
#include "core/text/text_lookup.h"

namespace tikra::text {
namespace {

// The `defaults` table of `language` alone. Names are asked for as the stored document is read
// at start-up, and reading this one small table costs far less than building every language's
// texts, which nothing else at start-up needs.
TextTable defaultsTable(std::string_view language) {
  for (const auto& table : embeddedTables()) {
    if (table.plugin.empty() && table.group == "defaults" && table.language == language) {
      return TextTable::parse(table.json);
    }
  }
  return TextTable::object();
}

}  // namespace

model::DefaultNames defaultNames(std::string_view language) {
  const auto table = defaultsTable(isLanguage(language) ? language : kDefaultLanguage);
  // A name the table lacks follows the usual lookup chain.
  const auto name = [&](std::string_view member) {
    const auto* text = findText(table, member);
    return text ? *text : t(language, "defaults." + std::string(member));
  };
  return {.unnamedCustomer = name("unnamedCustomer"),
          .unnamedProject = name("unnamedProject"),
          .unnamedActivity = name("unnamedActivity")};
}

}  // namespace tikra::text
