// The timesheet's search. A row matches when the search text, trimmed and folded the way the
// shared search folds (core/text/search_fold.h: without accents, lower case), is empty or lies
// within the folded join of the row's note, activity name, project name and customer name,
// separated by spaces; so "acme" finds "ACME GmbH" and "muller" finds "Müller". Names are folded
// once per search, notes once per row. Not for use by several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/tracking/timesheet_row.h"

namespace tikra::tracking {

class TimesheetSearch {
 public:
  explicit TimesheetSearch(std::string_view text);

  bool empty() const { return term_.empty(); }
  bool matches(const TimesheetRow& row);

 private:
  const std::string& folded(std::string_view name);

  std::string term_;
  // Names by where their text lies: each is a whole string of the state or of the rows' maker.
  std::unordered_map<const char*, std::string> names_;
  std::string joined_;
};

}  // namespace tikra::tracking
