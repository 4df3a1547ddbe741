// The buckets of a trend over a range of instants. Bucket edges are local calendar boundaries:
// whole local hours, local midnights, Mondays, firsts of the month and New Year's days, so a day
// that a clock change shortens or lengthens is one day bucket and has 23 or 25 hour buckets.
// The size follows the range's length in calendar days counted from its start (the same clock
// time n days later, whatever clock change lies between): up to 2 days hours, up to 35 days
// days, up to 184 days weeks, else months. Where that size needs more than kMostBuckets
// buckets the next coarser one is taken (months, then years); years beyond the cap keep the
// most recent kMostBuckets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/state.h"
#include "core/tracking/period.h"

namespace tikra::tracking {

enum class BucketSize { Hours, Days, Weeks, Months, Years };
std::string_view toString(BucketSize size);

inline constexpr std::size_t kMostBuckets = 1000;

struct TrendBuckets {
  BucketSize size = BucketSize::Days;
  // Bucket i is [edges[i], edges[i + 1]); the first starts in the bucket holding the range's
  // start (or later when years were cut), the last ends at or after the range's end.
  std::vector<model::Ms> edges;

  std::size_t count() const { return edges.empty() ? 0 : edges.size() - 1; }
  // The bucket holding `ms`, or nullopt outside all of them.
  std::optional<std::size_t> bucketOf(model::Ms ms) const;
};

// Buckets covering `range`; none for an empty range.
TrendBuckets trendBuckets(const TimeSpan& range);

// A bucket's label: "HH:MM" for hours, short month and two-digit year for months, the year for
// years, else day and month (two digits each) in `language`.
std::string bucketLabel(BucketSize size, model::Ms start, std::string_view language);

}  // namespace tikra::tracking
