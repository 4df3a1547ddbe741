/*
 * Checks whether a revision is in range and computes the next one.
 */
#include "core/store/revision.h"

#include <algorithm>

namespace tikra::store {

bool isUsableRevision(std::int64_t revision) {
  return revision >= 1 && revision <= kMaxRevision;
}

std::optional<std::int64_t> nextRevision(std::int64_t stored, std::int64_t own) {
  // A damaged value counts as 0: stored -5 and own 3 give 4; stored 7 and own 9 give 10.
  const auto counted = [](std::int64_t revision) {
    return isUsableRevision(revision) ? revision : 0;
  };
  const auto highest = std::max(counted(stored), counted(own));
  if (highest >= kMaxRevision) return std::nullopt;
  return highest + 1;
}

}  // namespace tikra::store
