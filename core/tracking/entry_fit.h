// Fitting an entry in between others, under the contract of core/masterdata/context.h.
// The chosen entry T = [s, e) stays as it is. Every other entry O = [a, b) of the list (all
// entries when none is given) that overlaps it (a < e and s < b, both longer than zero) gives
// way: an invoiced one stays as it is and is reported as locked; one that T covers is removed;
// one that T lies strictly inside is split into [a, s) and a new entry [e, b) with its project,
// activity, note and billable flag; one that starts at or after s becomes [e, b); any other
// becomes [a, s). T itself may be invoiced: others are still fitted around it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/masterdata/context.h"

namespace tikra::tracking {

using masterdata::Context;
using masterdata::Notice;
using masterdata::Outcome;

struct FitCounts {
  int shortened = 0;
  int split = 0;
  int removed = 0;
  int locked = 0;

  bool operator==(const FitCounts&) const = default;
};

// What fitEntry would do, without doing it (the calendar asks before it removes entries).
// errors.entryNotFound.
FitCounts planFit(const model::State& state, std::string_view entryId,
                  const std::optional<std::vector<std::string>>& otherIds);

struct FitResult {
  std::vector<model::Entry> updated;  // as they are now; a split entry keeps its first part
  std::vector<model::Entry> created;  // the second parts of split entries
  std::vector<model::Entry> removed;
  std::vector<std::string> locked;  // ids of invoiced entries left as they were
};

// Notice: "Fitted in: …" with the counts that are not zero (an information when some entries
// were locked), or "Nothing to fit in.". errors.entryNotFound.
Outcome<FitResult> fitEntry(Context& ctx, std::string_view entryId,
                            const std::optional<std::vector<std::string>>& otherIds,
                            std::string_view language);

Notice fitNotice(const FitCounts& counts, std::string_view language);

}  // namespace tikra::tracking
