#include "core/tracking/entry_values.h"

#include <cmath>

#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::tracking {
namespace {

// Numbers, and numeric strings as JavaScript converts them; null or a boolean would convert to a
// plausible 0 or 1 and pass unnoticed.
std::optional<double> wholeMs(const model::Json* value) {
  if (!value->is_number() && !value->is_string()) return std::nullopt;
  const double number = js::toNumber(value);
  if (!std::isfinite(number) || std::abs(number) > kDateRangeMs) return std::nullopt;
  return js::round(number);
}

}  // namespace

const model::Json* memberOf(const model::Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

model::Ms readInstant(const model::Json* value) {
  const auto ms = value ? wholeMs(value) : std::nullopt;
  if (!ms) throw UserError("errors.invalidDateTime");
  return static_cast<model::Ms>(*ms);
}

model::Ms readDuration(const model::Json* value) {
  const auto ms = value ? wholeMs(value) : std::nullopt;
  if (!ms || *ms < 0) throw UserError("errors.invalidDuration");
  return static_cast<model::Ms>(*ms);
}

bool readBillable(const model::Json* value, bool fallback) {
  if (!value) return fallback;
  return !(value->is_boolean() && !value->get<bool>());
}

std::string readNote(const model::Json* value) {
  if (!value || !value->is_string()) return {};
  return std::string(js::trim(value->get_ref<const std::string&>()));
}

std::string readActivityId(const model::Json* value) {
  if (!value || !value->is_string()) return {};
  return value->get<std::string>();
}

}  // namespace tikra::tracking
