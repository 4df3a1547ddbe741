// The timesheet's search. A row matches when the search text, trimmed and folded the way the
// shared search folds (core/text/search_fold.h: without accents, lower case), is empty or lies
// within the folded join of the row's note, activity name, project name and customer name,
// separated by spaces; so "acme" finds "ACME GmbH" and "muller" finds "Müller". The names of each
// pair of project and activity are folded, joined and searched once per search, notes once per
// row. A term without a space cannot run from the note into the names (they begin with a space),
// so for such a term the note and the names are searched apart and the join is never made. Not
// for use by several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/tracking/timesheet_row.h"
#include "core/util/flat_map.h"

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
    std::uint64_t operator()(const NamesKey& key) const {
      return mixHash(reinterpret_cast<std::uintptr_t>(key.first) ^
                     mixHash(reinterpret_cast<std::uintptr_t>(key.second)));
    }
  };

  // A pair's folded names, and whether they hold the term on their own.
  struct Names {
    std::string folded;
    bool match = false;
  };

  const Names& namesOf(const TimesheetRow& row);

  std::string term_;
  bool termHasSpace_ = false;
  FlatMap<NamesKey, Names, KeyHash> names_;
  std::string joined_;
};

}  // namespace tikra::tracking
