// Finding a project, activity or customer by the name a person types (the command line, an
// import's mapping). Names are compared folded the way the shared search folds them
// (core/text/search_fold.h: no accents, lower case) and trimmed: "muller" finds "Müller GmbH".
// A name that equals one candidate's wins; otherwise every candidate whose name contains it is
// a match. More than one match is ambiguous and refused with the candidates listed, so a command
// never acts on a guess.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tikra::masterdata {

// The folded, trimmed form names are compared in (UTF-8).
std::string foldedName(std::string_view name);

// The indices of `names` that `query` finds, by the rule above.
std::vector<std::size_t> matchNames(std::string_view query, const std::vector<std::string>& names);

// The one index `query` finds. Throws UserError `notFoundKey` when none does, and
// errors.nameAmbiguous {name, candidates} (the names, comma-separated) when several do.
std::size_t requireOneName(std::string_view query, const std::vector<std::string>& names,
                           const std::string& notFoundKey);

}  // namespace tikra::masterdata
