/*
 * Membership checks against the fixed list of built-in plugin ids, plus a throwing variant for
 * operations that must refuse any unknown id.
 */
#include "core/plugins/builtin_plugins.h"

#include <algorithm>
#include <string>

#include "core/util/user_error.h"

namespace tikra::plugins {

bool isBuiltInPlugin(std::string_view id) {
  // An exact, case-sensitive match found by a linear search.
  return std::find(kBuiltInPluginIds.begin(), kBuiltInPluginIds.end(), id) !=
         kBuiltInPluginIds.end();
}

void requireBuiltInPlugin(std::string_view id) {
  if (!isBuiltInPlugin(id)) throw UserError("errors.unknownPlugin", {{"id", std::string(id)}});
}

}  // namespace tikra::plugins
