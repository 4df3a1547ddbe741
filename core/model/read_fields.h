// How normalisation reads one member of a stored record (internal to core/model).
// Every reader takes a pointer to the member, null when it is absent (JavaScript's undefined),
// and never throws: a value of the wrong type gives the reader's neutral result. The `take`
// readers are templates over the source: from a `Json` normalisation owns they move strings and
// values out, from a `const Json` they copy only what is kept, so neither form copies the whole
// document.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/model/state.h"
#include "core/util/js.h"

namespace tikra::model::detail {

// JavaScript's Date range; instants outside it cannot come from a clock.
inline constexpr double kMaxMs = 8.64e15;

// Moves out of a value normalisation owns, copies out of one it only reads.
template <typename J>
Json takeValue(J& value) {
  if constexpr (std::is_const_v<J>) {
    return value;
  } else {
    return std::move(value);
  }
}

// The members of one object split into the known ones, by position in `names`, and the rest.
template <typename J, std::size_t N>
struct Members {
  std::array<J*, N> known{};
  Json extra;  // unknown members in stored order; null when there are none
};

template <typename J, std::size_t N>
Members<J, N> splitMembers(J& object, const std::array<std::string_view, N>& names) {
  Members<J, N> members;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    std::size_t index = 0;
    while (index < N && names[index] != key) ++index;
    if (index < N) {
      members.known[index] = &it.value();
    } else {
      if (members.extra.is_null()) members.extra = Json::object();
      members.extra.emplace(key, takeValue(it.value()));
    }
  }
  return members;
}

// The text of a value known to be a string.
inline const std::string& textOf(const Json& value) {
  return value.get_ref<const std::string&>();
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
  return parse(textOf(*value)).value_or(fallback);
}

// The string, or "" for any other type.
template <typename J>
std::string takeString(J* value) {
  if (!isString(value)) return {};
  if constexpr (std::is_const_v<J>) {
    return textOf(*value);
  } else {
    return std::move(value->template get_ref<std::string&>());
  }
}

// The trimmed string, or "" for any other type.
template <typename J>
std::string takeTrimmed(J* value) {
  if (!isString(value)) return {};
  const auto& text = textOf(*value);
  const std::string_view trimmed = js::trim(text);
  if (trimmed.size() == text.size()) return takeString(value);
  return std::string(trimmed);
}

// The string, or nullopt for any other type.
template <typename J>
std::optional<std::string> takeOptionalString(J* value) {
  if (!isString(value)) return std::nullopt;
  return takeString(value);
}

// `Number(value)` when finite, else nullopt.
std::optional<double> finiteNumber(const Json* value);
// A finite number rounded to whole milliseconds within the Date range.
std::optional<Ms> instant(const Json* value);
// Like `instant`, but absent, null and "" read as "not set".
std::optional<Ms> optionalInstant(const Json* value);
// A finite number rounded half up, held within ±2^53.
std::optional<std::int64_t> wholeNumber(const Json* value);

}  // namespace tikra::model::detail
