#include "core/tracking/timesheet_search.h"

#include "core/text/search_fold.h"
#include "core/util/js.h"

namespace tikra::tracking {

TimesheetSearch::TimesheetSearch(std::string_view text) {
  text::appendFolded(term_, js::trim(text));
}

const std::string& TimesheetSearch::folded(std::string_view name) {
  auto [place, added] = names_.try_emplace(name.data());
  if (added) text::appendFolded(place->second, name);
  return place->second;
}

bool TimesheetSearch::matches(const TimesheetRow& row) {
  if (term_.empty()) return true;
  joined_.clear();
  text::appendFolded(joined_, row.entry->note);
  for (const auto name : {row.activityName, row.projectName, row.customerName()}) {
    joined_ += ' ';
    joined_ += folded(name);
  }
  return joined_.find(term_) != std::string::npos;
}

}  // namespace tikra::tracking
