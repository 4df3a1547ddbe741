// Revisions count the writes of a state record: 1 for the first, then each write stores one more
// than both the stored revision and the writer's own, so revisions never go back and the last
// writer wins. Pages read them as JavaScript numbers, which count exactly only up to 2^53 − 1, so
// that is the highest revision there is. A stored value outside 1 … 2^53 − 1 is damaged (edited
// by hand, or written by a build that let the count wrap to a negative number) and counts as no
// revision at all; a write after it starts again at 1, and loading it reports the record as
// damaged. A write that would need a revision above the highest fails instead of wrapping.
#pragma once

#include <cstdint>
#include <optional>

namespace tikra::store {

inline constexpr std::int64_t kMaxRevision = (std::int64_t{1} << 53) - 1;

bool isUsableRevision(std::int64_t revision);

// The revision a write stores over `stored` (0 when the record is missing) for a writer whose own
// revision is `own`; nullopt when none is left.
std::optional<std::int64_t> nextRevision(std::int64_t stored, std::int64_t own);

}  // namespace tikra::store
