/*
 * Rounds the range inward to whole 2 MB pages and passes those pages to madvise.
 */
#include "core/util/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace tikra {

void adviseHugePages(const void* start, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  // A range of 2.5 MB that starts 1 MB past a boundary gives first == last, so no advice is sent.
  if (last <= first) return;
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace tikra
