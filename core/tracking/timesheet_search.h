// The timesheet's search. A row matches when the search text, trimmed and folded the way the
// shared search folds (core/text/search_fold.h: without accents, lower case), is empty or lies
// within the folded join of the row's note, activity name, project name and customer name,
// separated by spaces; so "acme" finds "ACME GmbH" and "muller" finds "Müller". The names of each
// pair of project and activity are folded and joined once per search, notes once per row. Not for
// use by several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/tracking/timesheet_row.h"

namespace tikra::tracking {

class TimesheetSearch {
 public:
  explicit TimesheetSearch(std::string_view text);

  bool empty() const { return term_.empty(); }
  bool matches(const TimesheetRow& row);

 private:
  // The project's and the activity's text, by where it lies: each is a whole string of the state
  // or of the rows' maker, and the project decides the customer.
  using NamesKey = std::pair<const char*, const char*>;
  struct KeyHash {
    std::size_t operator()(const NamesKey& key) const noexcept {
      return std::hash<const char*>()(key.first) * 31 + std::hash<const char*>()(key.second);
    }
  };

  const std::string& namesOf(const TimesheetRow& row);

  std::string term_;
  std::unordered_map<NamesKey, std::string, KeyHash> names_;
  std::string joined_;
};

}  // namespace tikra::tracking
