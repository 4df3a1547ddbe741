// The locale tables compiled into the program: every locales/<lang>/<group>.json (one top-level
// group of a base table) and locales/plugins/<key>/<lang>.json (plugin tables), as JSON text. The
// definition is generated at build time by write_locale_tables.cmake; the program has no files to
// read texts from.
#pragma once

#include <span>
#include <string_view>

namespace tikra::text {

struct EmbeddedTable {
  std::string_view language;
  std::string_view plugin;  // empty for a base table
  std::string_view group;   // the base table's top-level key this file holds; empty for plugins
  std::string_view json;
};

std::span<const EmbeddedTable> embeddedTables();

}  // namespace tikra::text
