#include "core/tracking/timesheet_search.h"

#include "core/text/search_fold.h"
#include "core/util/js.h"

namespace tikra::tracking {

TimesheetSearch::TimesheetSearch(std::string_view text) {
  text::appendFolded(term_, js::trim(text));
}

const std::string& TimesheetSearch::namesOf(const TimesheetRow& row) {
  auto [place, added] =
      names_.try_emplace(NamesKey{row.projectName.data(), row.activityName.data()});
  if (added) {
    for (const auto name : {row.activityName, row.projectName, row.customerName()}) {
      place->second += ' ';
      text::appendFolded(place->second, name);
    }
  }
  return place->second;
}

bool TimesheetSearch::matches(const TimesheetRow& row) {
  if (term_.empty()) return true;
  joined_.clear();
  text::appendFolded(joined_, row.entry->note);
  joined_ += namesOf(row);
  return joined_.find(term_) != std::string::npos;
}

}  // namespace tikra::tracking
