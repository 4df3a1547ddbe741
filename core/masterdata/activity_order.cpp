/*
 * Sorts activities in place with a two-level comparison: the archived flag first, then the
 * language-aware collation of the names.
 */
#include "core/masterdata/activity_order.h"

#include <algorithm>

#include "core/text/compare_text.h"

namespace tikra::masterdata {

void sortActivities(std::vector<model::Activity>& activities, std::string_view language) {
  std::stable_sort(activities.begin(), activities.end(),
                   [&](const model::Activity& a, const model::Activity& b) {
                     // When exactly one of the two is archived, the active one sorts first; only
                     // two of the same status reach the name comparison.
                     if (a.archived != b.archived) return !a.archived;
                     return text::compareText(language, a.name, b.name) < 0;
                   });
}

}  // namespace tikra::masterdata
