/*
 * Implements the non-template readers. Each numeric reader goes through finiteNumber, so NaN and
 * infinities become nullopt. What is left is rounded with js::round and clamped, instants to the
 * Date range and whole numbers to ±2^53, before the cast.
 */
#include "core/model/read_fields.h"

#include <algorithm>
#include <cmath>

#include "core/util/js.h"

namespace tikra::model::detail {
namespace {

constexpr double kMaxExactInteger = 9007199254740992.0;  // 2^53

}  // namespace

bool isUnset(const Json* value) {
  return value == nullptr || value->is_null() ||
         (value->is_string() && value->get_ref<const std::string&>().empty());
}

std::optional<double> finiteNumber(const Json* value) {
  const double number = js::toNumber(value);
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<Ms> instant(const Json* value) {
  const auto number = finiteNumber(value);
  if (!number) return std::nullopt;
  // Clamping before the cast keeps every result a valid Ms; for example 1e20 reads as 8.64e15 and
  // -1e20 as -8.64e15.
  return static_cast<Ms>(std::clamp(js::round(*number), -kMaxMs, kMaxMs));
}

std::optional<Ms> optionalInstant(const Json* value) {
  if (isUnset(value)) return std::nullopt;
  return instant(value);
}

std::optional<std::int64_t> wholeNumber(const Json* value) {
  const auto number = finiteNumber(value);
  if (!number) return std::nullopt;
  return static_cast<std::int64_t>(
      std::clamp(js::round(*number), -kMaxExactInteger, kMaxExactInteger));
}

}  // namespace tikra::model::detail
