/*
 * Splits an integer total over weighted parts so that the parts sum exactly to the total. The
 * arithmetic uses 128-bit integers, so units × weight cannot overflow. Each part first gets its
 * floored share, and the shortfall then goes one unit at a time in order of descending remainder.
 */
#include "core/invoicing/share_out.h"

#include <algorithm>
#include <numeric>

#include "core/util/int128.h"

namespace tikra::invoicing {

std::vector<std::int64_t> shareOut(std::int64_t units, const std::vector<std::int64_t>& weights) {
  using Wide = Int128;
  std::vector<std::int64_t> shares(weights.size(), 0);
  if (weights.empty()) return shares;
  std::vector<Wide> used(weights.size());
  // Negative weights are clamped to 0 here.
  std::transform(weights.begin(), weights.end(), used.begin(),
                 [](std::int64_t w) { return Wide(std::max<std::int64_t>(w, 0)); });
  Wide total = std::accumulate(used.begin(), used.end(), Wide(0));
  // All weights zero: units 5 over three parts gives floors 1, 1, 1 with equal remainders, so the
  // two leftover units go to the first two parts, giving 2, 2, 1.
  if (total == 0) {
    std::fill(used.begin(), used.end(), Wide(1));
    total = static_cast<Wide>(used.size());
  }
  // Every remainder is a fraction over the same `total`, so comparing numerators is exact.
  std::vector<Wide> remainders(used.size());
  std::int64_t given = 0;
  for (std::size_t i = 0; i < used.size(); ++i) {
    const Wide exact = Wide(units) * used[i];
    shares[i] = static_cast<std::int64_t>(exact / total);
    remainders[i] = exact % total;
    given += shares[i];
  }
  std::vector<std::size_t> order(used.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps equal remainders in part order, which is how the earlier part wins a
  // tie.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
  // For example, 10 units by weights [1, 2] give exact 10/3 and 20/3, so floors 3 and 6 with
  // remainders 1 and 2; the last unit goes to part 1, giving 3, 7.
  for (std::size_t k = 0; given < units; ++k, ++given) ++shares[order[k % order.size()]];
  return shares;
}

}  // namespace tikra::invoicing
