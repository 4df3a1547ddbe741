/*
 * Splits a time range into chart buckets of hours, days, weeks, months or years. trendBuckets
 * starts from the smallest size whose calendar limit the range fits. It moves up the sizes until
 * edgesOf stays within kMostBuckets, and falls back to the latest years. The edges run from the
 * start of the bucket holding the range's start to the first edge at or after its end. bucketOf
 * finds an instant's bucket by binary search over the edges, and bucketLabel names a bucket by its
 * start.
 */
#include "core/tracking/trend_buckets.h"

#include <algorithm>
#include <chrono>

#include "core/text/date_format.h"
#include "core/tracking/local_time.h"

namespace tikra::tracking {
namespace {

using std::chrono::days;
using std::chrono::year_month_day;

constexpr model::Ms kHourMs = 3600000;

struct SizeLimit {
  BucketSize size;
  int withinDays;
};
// Checked in order: a range within 2 calendar days gets hours, within 35 days, within 184 weeks,
// and a longer one months.
constexpr SizeLimit kSizeLimits[] = {
    {BucketSize::Hours, 2}, {BucketSize::Days, 35}, {BucketSize::Weeks, 184}};

// The instant `count` calendar days after `ms` at the same local clock time.
model::Ms calendarDaysLater(model::Ms ms, int count) {
  const Day day = localDayOf(ms);
  const int minute = localMinuteOfDay(ms);
  // The added difference keeps the seconds and milliseconds past the local minute. Counting
  // calendar days keeps the clock time across a daylight saving change.
  return localInstant(day + days{count}, minute) + (ms - localInstant(day, minute));
}

BucketSize sizeFor(const TimeSpan& range) {
  for (const auto& limit : kSizeLimits) {
    // A range ending exactly at the limit still fits, so exactly 2 days gets hours.
    if (range.to <= calendarDaysLater(range.from, limit.withinDays)) return limit.size;
  }
  return BucketSize::Months;
}

// The first day of the bucket of `size` holding `day` (for day-based sizes).
Day firstDayOf(BucketSize size, Day day) {
  const year_month_day date{day};
  switch (size) {
    case BucketSize::Weeks:
      return day - days{weekdayOf(day)};
    case BucketSize::Months:
      return Day{date.year() / date.month() / 1};
    case BucketSize::Years:
      return Day{date.year() / std::chrono::January / 1};
    default:
      return day;
  }
}

Day nextFirstDay(BucketSize size, Day first) {
  const year_month_day date{first};
  switch (size) {
    case BucketSize::Weeks:
      return first + days{7};
    case BucketSize::Months:
      return Day{(date.year() / date.month() + std::chrono::months{1}) / 1};
    case BucketSize::Years:
      return Day{(date.year() + std::chrono::years{1}) / std::chrono::January / 1};
    default:
      return first + days{1};
  }
}

// Local whole hours: the offsets of the zones we run in change by whole hours, so stepping an
// hour from a local hour's start meets every following one, the repeated autumn hour twice.
model::Ms hourStart(model::Ms ms) {
  const model::Ms local = ms + utcOffsetSeconds(ms) * 1000;
  // The double modulo keeps the remainder in [0, kHourMs) for local instants before the epoch. A
  // local -1000 ms gives 3599000, so the hour starts 3599000 ms earlier.
  const model::Ms into = ((local % kHourMs) + kHourMs) % kHourMs;
  return ms - into;
}

// Edges from the bucket holding `from` until past `to`; nullopt once more than kMostBuckets.
std::optional<std::vector<model::Ms>> edgesOf(BucketSize size, model::Ms from, model::Ms to) {
  std::vector<model::Ms> edges;
  if (size == BucketSize::Hours) {
    // The loop stops at the first edge at or after to, so the edges enclose the range. n + 1 edges
    // mark n buckets, so at most kMostBuckets + 1 edges are accepted.
    for (model::Ms edge = hourStart(from);; edge += kHourMs) {
      edges.push_back(edge);
      if (edge >= to) return edges;
      if (edges.size() > kMostBuckets) return std::nullopt;
    }
  }
  for (Day first = firstDayOf(size, localDayOf(from));; first = nextFirstDay(size, first)) {
    const model::Ms edge = localInstant(first, 0);
    edges.push_back(edge);
    if (edge >= to) return edges;
    if (edges.size() > kMostBuckets) return std::nullopt;
  }
}

// Years beyond the cap: the most recent kMostBuckets of them.
std::vector<model::Ms> recentYears(model::Ms to) {
  // to - 1 makes a range ending exactly at a new year's midnight count the year before as its
  // last.
  const year_month_day last{localDayOf(to - 1)};
  // Starting kMostBuckets - 1 years before the last year gives exactly kMostBuckets yearly
  // buckets, which edgesOf accepts, so the dereference below has a value.
  const Day first{(last.year() - std::chrono::years{static_cast<int>(kMostBuckets) - 1}) /
                  std::chrono::January / 1};
  return *edgesOf(BucketSize::Years, localInstant(first, 0), to);
}

std::string twoDigits(int value) {
  // Handles negative years as well: 2024 gives "24" and 2005 gives "05".
  const int lastTwo = ((value % 100) + 100) % 100;
  return (lastTwo < 10 ? "0" : "") + std::to_string(lastTwo);
}

}  // namespace

std::string_view toString(BucketSize size) {
  switch (size) {
    case BucketSize::Hours:
      return "hour";
    case BucketSize::Days:
      return "day";
    case BucketSize::Weeks:
      return "week";
    case BucketSize::Months:
      return "month";
    case BucketSize::Years:
      return "year";
  }
  return "day";
}

std::optional<std::size_t> TrendBuckets::bucketOf(model::Ms ms) const {
  // Instants before the first edge, or at or after the last, lie in no bucket. The edge before
  // upper_bound's result is the last one at or below ms.
  if (edges.size() < 2 || ms < edges.front() || ms >= edges.back()) return std::nullopt;
  const auto after = std::upper_bound(edges.begin(), edges.end(), ms);
  return static_cast<std::size_t>(after - edges.begin()) - 1;
}

TrendBuckets trendBuckets(const TimeSpan& range) {
  TrendBuckets buckets;
  // An empty or reversed range gets no edges.
  if (range.to <= range.from) return buckets;
  // Steps up through the sizes in the enum's order until Years, which is tried after the loop.
  for (buckets.size = sizeFor(range); buckets.size != BucketSize::Years;
       buckets.size = static_cast<BucketSize>(static_cast<int>(buckets.size) + 1)) {
    if (auto edges = edgesOf(buckets.size, range.from, range.to)) {
      buckets.edges = std::move(*edges);
      return buckets;
    }
  }
  auto years = edgesOf(BucketSize::Years, range.from, range.to);
  // When even years exceed the cap, only the most recent kMostBuckets years are kept, so the edges
  // no longer reach back to range.from.
  buckets.edges = years ? std::move(*years) : recentYears(range.to);
  return buckets;
}

std::string bucketLabel(BucketSize size, model::Ms start, std::string_view language) {
  const year_month_day date{localDayOf(start)};
  switch (size) {
    case BucketSize::Hours:
      return text::formatClockTime(start);
    case BucketSize::Months:
      return text::monthName(static_cast<int>(static_cast<unsigned>(date.month())), language,
                             text::NameWidth::Short) +
             " " + twoDigits(static_cast<int>(date.year()));
    case BucketSize::Years:
      return std::to_string(static_cast<int>(date.year()));
    default:
      return text::formatDayMonth(start, language);
  }
}

}  // namespace tikra::tracking
