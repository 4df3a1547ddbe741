/*
 * Builds a BlockedArea from a JSON object or refuses it. An area is dropped without a trimmed id,
 * a readable start time, or a duration between a minute and a day, while its label, repeat rule
 * and exceptions are repaired. splitMembers sorts the object's members into the named fields and
 * the rest, which the area keeps as extra. The repeat rule is read against the start time, which
 * supplies the default weekday and the earliest allowed end date.
 */
#include <algorithm>
#include <set>

#include "core/model/limits.h"
#include "core/model/local_date.h"
#include "core/model/normalize_parts.h"
#include "core/model/read_fields.h"
#include "core/util/js.h"

namespace tikra::model {
namespace detail {
namespace {

// Indexes into kAreaNames and into splitMembers' known members, so both must list the fields in
// the same order.
enum AreaField {
  kId,
  kStartTime,
  kDurationMs,
  kLabel,
  kLocked,
  kRepeat,
  kExceptions,
  kAreaFieldCount
};

constexpr std::array<std::string_view, kAreaFieldCount> kAreaNames{
    "id", "startTime", "durationMs", "label", "locked", "repeat", "exceptions"};

const Json* memberOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::vector<int> readWeekdays(const Json* value) {
  std::set<int> days;
  if (value != nullptr && value->is_array()) {
    for (const auto& item : *value) {
      const auto day = finiteNumber(&item);
      // Only whole numbers 0 to 6 count; the set drops repeats and yields them sorted, so [3, 1,
      // 3, 1.5] gives [1, 3].
      if (day && *day >= 0 && *day <= 6 && *day == static_cast<int>(*day)) {
        days.insert(static_cast<int>(*day));
      }
    }
  }
  return {days.begin(), days.end()};
}

std::optional<Repeat> readRepeat(const Json* value, Ms startTime) {
  if (value == nullptr || !value->is_object()) return std::nullopt;
  const Json* freq = memberOf(*value, "freq");
  if (!isString(freq)) return std::nullopt;
  const auto parsed = parseRepeatFreq(textOf(*freq));
  if (!parsed) return std::nullopt;
  Repeat repeat;
  repeat.freq = *parsed;
  if (repeat.freq == RepeatFreq::Weekly) {
    repeat.weekdays = readWeekdays(memberOf(*value, "weekdays"));
    // A weekly rule with no usable weekday repeats on the start's own local weekday.
    if (repeat.weekdays.empty()) repeat.weekdays.push_back(localWeekdayOf(startTime));
  }
  const Json* until = memberOf(*value, "until");
  if (isString(until)) {
    const auto& date = textOf(*until);
    // ISO dates compare as text in calendar order.
    if (isValidDate(date) && date >= localDateOf(startTime)) repeat.until = date;
  }
  return repeat;
}

std::vector<std::string> readExceptions(const Json* value) {
  std::set<std::string> dates;
  if (value != nullptr && value->is_array()) {
    for (const auto& item : *value) {
      if (item.is_string() && isValidDate(textOf(item))) {
        dates.insert(item.get<std::string>());
      }
    }
  }
  return {dates.begin(), dates.end()};
}

}  // namespace

template <typename J>
std::optional<BlockedArea> takeBlockedArea(J* value) {
  if (value == nullptr || !value->is_object()) return std::nullopt;
  auto members = splitMembers(*value, kAreaNames);
  auto& known = members.known;
  BlockedArea area;
  area.id = takeTrimmed(known[kId]);
  const auto startTime = instant(known[kStartTime]);
  const auto durationMs = instant(known[kDurationMs]);
  // Example: a durationMs of 30000 is under the one-minute floor, so the whole area is dropped
  // rather than stretched.
  if (area.id.empty() || !startTime || !durationMs ||
      *durationMs < limits::kShortestBlockedAreaMs || *durationMs > limits::kLongestBlockedAreaMs) {
    return std::nullopt;
  }
  area.startTime = *startTime;
  area.durationMs = *durationMs;
  const std::string label = takeTrimmed(known[kLabel]);
  // Trimmed again after the cut so that a second pass leaves the label as it is.
  area.label = std::string(js::trim(js::truncateUtf16(label, limits::kBlockedAreaLabelUnits)));
  area.locked = isTrue(known[kLocked]);
  area.repeat = readRepeat(known[kRepeat], area.startTime);
  // Exceptions are read only for a repeating area; without a rule they stay empty.
  if (area.repeat) area.exceptions = readExceptions(known[kExceptions]);
  area.extra = std::move(members.extra);
  return area;
}

// The Json form may move members out of the source, while the const Json form copies them.
template std::optional<BlockedArea> takeBlockedArea(Json* value);
template std::optional<BlockedArea> takeBlockedArea(const Json* value);

}  // namespace detail

std::optional<BlockedArea> normalizeBlockedArea(const Json* value) {
  return detail::takeBlockedArea(value);
}

}  // namespace tikra::model
