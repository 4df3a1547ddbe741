// Sharing a whole number of units (quarter hours, milliseconds, cents) out over parts in
// proportion to their weights, by the largest-remainder method: each part first gets the floor
// of its exact share, and the units still missing go one each to the parts with the largest
// remainders, an equal remainder going to the earlier part. The shares always add up to `units`.
// When every weight is 0 (0 over 0 hours) the parts count as equal, so a share is never
// undefined.
#pragma once

#include <cstdint>
#include <vector>

namespace tikra::invoicing {

// `units` ≥ 0; weights ≥ 0 (a negative weight counts as 0).
std::vector<std::int64_t> shareOut(std::int64_t units, const std::vector<std::int64_t>& weights);

}  // namespace tikra::invoicing
