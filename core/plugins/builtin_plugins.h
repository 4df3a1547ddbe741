// The plugins this program is built with, by id, in the order they register. Operations that
// switch plugins or hand them settings accept only these ids: a switch for an id no plugin has
// would be stored for nothing and never shown again. (Documents keep what they hold for other
// ids; a newer version may know them.)
#pragma once

#include <array>
#include <string_view>

namespace tikra::plugins {

inline constexpr std::array<std::string_view, 14> kBuiltInPluginIds{
    "tikranext.expenses",      "tikranext.e-invoice",
    "tikranext.dunning",       "tikranext.consistency-check",
    "tikranext.smallBusiness", "tikranext.calendar-import",
    "tikranext.calendar",      "tikranext.git-activity",
    "tikranext.notes",         "tikranext.jira-export",
    "tikranext.tagging",       "tikranext.day-reconstruct",
    "tikranext.mail",          "tikranext.team",
};

bool isBuiltInPlugin(std::string_view id);

// errors.unknownPlugin {id} for an id that is not built in.
void requireBuiltInPlugin(std::string_view id);

}  // namespace tikra::plugins
