/*
 * Folds the term once and caches, for each pair of project and activity names, their folded join
 * and whether it holds the term. For each row only the note is folded, and it is joined to the
 * names only when the term has a space.
 */
#include "core/tracking/timesheet_search.h"

#include "core/text/search_fold.h"
#include "core/util/js.h"

namespace tikra::tracking {

TimesheetSearch::TimesheetSearch(std::string_view text) {
  text::appendFolded(term_, js::trim(text));
  termHasSpace_ = term_.find(' ') != std::string::npos;
}

const TimesheetSearch::Names& TimesheetSearch::namesOf(const TimesheetRow& row) {
  // Keyed by where the names lie, not by their text. Rows of one maker point at the same strings,
  // so every row of a pair meets one cache slot.
  const auto [names, added] =
      names_.tryEmplace(NamesKey{row.projectName.data(), row.activityName.data()});
  if (added) {
    for (const auto name : {row.activityName, row.projectName, row.customerName()}) {
      names->folded += ' ';
      text::appendFolded(names->folded, name);
    }
    names->match = names->folded.find(term_) != std::string::npos;
  }
  return *names;
}

bool TimesheetSearch::matches(const TimesheetRow& row) {
  if (term_.empty()) return true;
  const auto& names = namesOf(row);
  if (names.match) return true;
  joined_.clear();
  text::appendFolded(joined_, row.entry->note);
  // Only a term with a space can run from the note into the names, so only then is the join
  // searched.
  if (termHasSpace_) joined_ += names.folded;
  return joined_.find(term_) != std::string::npos;
}

}  // namespace tikra::tracking
