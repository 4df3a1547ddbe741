/*
 * Converts loose JSON values from a `changes` object into typed members. Each reader accepts a
 * null pointer and any JSON type, falling back to "", no value or 0 instead of throwing.
 */
#include "core/masterdata/record_values.h"

#include <algorithm>
#include <cmath>

#include "core/util/js.h"

namespace tikra::masterdata {

const model::Json* member(const model::Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

std::string trimmedText(const model::Json* value) {
  if (!value || !value->is_string()) return {};
  return std::string(js::trim(value->get_ref<const std::string&>()));
}

std::string plainText(const model::Json* value) {
  if (!value || !value->is_string()) return {};
  return value->get<std::string>();
}

std::optional<std::string> optionalId(const model::Json* value) {
  if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return value->get<std::string>();
}

double projectRate(const model::Json* value) {
  const double rate = js::toNumber(value);
  // e.g. 12.5 → 12.5, -3 → 0, NaN or Infinity → 0.
  return std::isfinite(rate) ? std::max(0.0, rate) : 0.0;
}

std::optional<double> activityRate(const model::Json* value) {
  if (!value || value->is_null() ||
      (value->is_string() && value->get_ref<const std::string&>().empty())) {
    return std::nullopt;
  }
  const double rate = js::toNumber(value);
  if (!std::isfinite(rate) || rate < 0) return std::nullopt;
  return rate;
}

}  // namespace tikra::masterdata
