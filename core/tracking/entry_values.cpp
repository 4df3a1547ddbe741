/*
 * Reads loosely typed request values the way the page sends them, so a value of the wrong type
 * falls back to a default instead of failing.
 */
#include "core/tracking/entry_values.h"

#include "core/util/js.h"

namespace tikra::tracking {

const model::Json* memberOf(const model::Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

bool readBillable(const model::Json* value, bool fallback) {
  if (!value) return fallback;
  // Only a JSON false gives false; null, 0 or "" all count as billable.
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
