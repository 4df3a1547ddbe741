/*
 * Trims names and folds them through the shared search folding, then matches a query against a
 * list of names by index.
 */
#include "core/masterdata/name_lookup.h"

#include "core/text/search_fold.h"
#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::masterdata {
std::string foldedName(std::string_view name) {
  std::string folded;
  text::appendFolded(folded, js::trim(name));
  return folded;
}

std::vector<std::size_t> matchNames(std::string_view query, const std::vector<std::string>& names) {
  const auto wanted = foldedName(query);
  std::vector<std::size_t> equal;
  std::vector<std::size_t> containing;
  // A blank query matches nothing, so requireOneName refuses it with notFoundKey.
  if (wanted.empty()) return equal;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto folded = foldedName(names[i]);
    if (folded == wanted) {
      equal.push_back(i);
    } else if (folded.find(wanted) != std::string::npos) {
      containing.push_back(i);
    }
  }
  // Example: "muller" against ["Müller", "Müller GmbH"] gives equal [0] and containing [1], and
  // only [0] is returned.
  return equal.empty() ? containing : equal;
}

std::size_t requireOneName(std::string_view query, const std::vector<std::string>& names,
                           const std::string& notFoundKey) {
  const auto found = matchNames(query, names);
  if (found.empty()) throw UserError(notFoundKey);
  if (found.size() > 1) {
    std::string candidates;
    // Candidates are listed in the order of `names`, spelled as given.
    for (const auto index : found) {
      if (!candidates.empty()) candidates += ", ";
      candidates += names[index];
    }
    throw UserError("errors.nameAmbiguous",
                    {{"name", std::string(query)}, {"candidates", candidates}});
  }
  return found.front();
}

}  // namespace tikra::masterdata
