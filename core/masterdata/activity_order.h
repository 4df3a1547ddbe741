// The order in which activities are shown: active ones before archived ones, then by name in
// the collation of the interface language (as the page's Intl.Collator would order them); equal
// names keep their stored order.
#pragma once

#include <string_view>
#include <vector>

#include "core/model/state.h"

namespace tikra::masterdata {

// `language`: an interface language code ("de", "en", …); see core/text/compare_text.h.
void sortActivities(std::vector<model::Activity>& activities, std::string_view language);

}  // namespace tikra::masterdata
