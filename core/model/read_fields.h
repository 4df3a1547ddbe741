// How normalisation reads one member of a stored record (internal to core/model).
// Every reader takes a pointer to the member, null when it is absent (JavaScript's undefined),
// and never throws: a value of the wrong type gives the reader's neutral result. Readers that
// take a non-const value move strings out of it, which is how normalisation avoids copying a
// document it owns.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/state.h"

namespace tikra::model::detail {

// JavaScript's Date range; instants outside it cannot come from a clock.
inline constexpr double kMaxMs = 8.64e15;

// The members of one object split into the known ones, by position in `names`, and the rest.
template <std::size_t N>
struct Members {
  std::array<Json*, N> known{};
  Json extra;  // unknown members in stored order; null when there are none
};

template <std::size_t N>
Members<N> splitMembers(Json& object, const std::array<std::string_view, N>& names) {
  Members<N> members;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    std::size_t index = 0;
    while (index < N && names[index] != key) ++index;
    if (index < N) {
      members.known[index] = &it.value();
    } else {
      if (members.extra.is_null()) members.extra = Json::object();
      members.extra.emplace(key, std::move(it.value()));
    }
  }
  return members;
}

// Absent, null or "": a nullable member that is not set.
bool isUnset(const Json* value);

inline bool isString(const Json* value) {
  return value != nullptr && value->is_string();
}
inline bool isTrue(const Json* value) {
  return value != nullptr && value->is_boolean() && value->get<bool>();
}
inline bool isFalse(const Json* value) {
  return value != nullptr && value->is_boolean() && !value->get<bool>();
}

// The named value of a closed set, or `fallback` for anything else.
template <typename Enum>
Enum readEnum(const Json* value, std::optional<Enum> (*parse)(std::string_view), Enum fallback) {
  if (!isString(value)) return fallback;
  return parse(value->get_ref<const std::string&>()).value_or(fallback);
}

// The string, or "" for any other type.
std::string takeString(Json* value);
// The trimmed string, or "" for any other type.
std::string takeTrimmed(Json* value);
// The string, or nullopt for any other type.
std::optional<std::string> takeOptionalString(Json* value);

// `Number(value)` when finite, else nullopt.
std::optional<double> finiteNumber(const Json* value);
// A finite number rounded to whole milliseconds within the Date range.
std::optional<Ms> instant(const Json* value);
// Like `instant`, but absent, null and "" read as "not set".
std::optional<Ms> optionalInstant(const Json* value);
// A finite number rounded half up, held within ±2^53.
std::optional<std::int64_t> wholeNumber(const Json* value);

}  // namespace tikra::model::detail
