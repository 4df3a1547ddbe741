// Strict decoding of a command's argument object.
// Every getter either returns a value of exactly the requested type or throws BridgeError with
// an English text naming the command and the key. Nothing is coerced: "5" is not a number,
// 1.5 is not an integer, 70000 does not fit a 16-bit field, `Folder` is not `folder`.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/bridge/channel.h"
#include "host/bridge/errors.h"

namespace tikra::bridge {

class Session;

class Args {
 public:
  Args(std::string command, Json object, std::weak_ptr<Session> session = {});

  // Required argument; missing or null is an error.
  template <class T>
  T get(std::string_view key) const {
    const Json* value = find(key);
    if (!value || value->is_null()) throw missing(key);
    return decode<T>(key, *value);
  }

  // Optional argument; absent or null gives nullopt.
  template <class T>
  std::optional<T> optional(std::string_view key) const {
    const Json* value = find(key);
    if (!value || value->is_null()) return std::nullopt;
    return decode<T>(key, *value);
  }

  // A progress channel created by the page; it stays open until the call settles.
  Channel channel(std::string_view key) const;
  // Every channel decoded so far, for the dispatcher to close when the call settles.
  const std::vector<Channel>& channels() const { return channels_; }

  const std::string& command() const { return command_; }
  const Json& raw() const { return object_; }

 private:
  const Json* find(std::string_view key) const;
  BridgeError missing(std::string_view key) const;
  BridgeError invalid(std::string_view key, std::string_view problem) const;

  template <class T>
  T decode(std::string_view key, const Json& value) const;

  std::string command_;
  Json object_;
  std::weak_ptr<Session> session_;
  mutable std::vector<Channel> channels_;
};

namespace detail {

// The integral value of a JSON number, if it has one; JavaScript has only doubles, so 3.0 and 3
// are the same value there and both are accepted, but 3.5 is not.
std::optional<long double> integralValue(const Json& value);
std::string describe(const Json& value);
std::string integerTypeName(bool isSigned, int bits);

}  // namespace detail

template <class T>
T Args::decode(std::string_view key, const Json& value) const {
  if constexpr (std::same_as<T, Json>) {
    return value;
  } else if constexpr (std::same_as<T, std::string>) {
    if (!value.is_string()) throw invalid(key, "expected a string, got " + detail::describe(value));
    return value.get<std::string>();
  } else if constexpr (std::same_as<T, bool>) {
    if (!value.is_boolean())
      throw invalid(key, "expected a boolean, got " + detail::describe(value));
    return value.get<bool>();
  } else if constexpr (std::floating_point<T>) {
    if (!value.is_number()) throw invalid(key, "expected a number, got " + detail::describe(value));
    return value.get<T>();
  } else if constexpr (std::integral<T>) {
    const std::string type = detail::integerTypeName(
        std::is_signed_v<T>, std::numeric_limits<T>::digits + (std::is_signed_v<T> ? 1 : 0));
    const auto integral = detail::integralValue(value);
    if (!integral) throw invalid(key, "expected " + type + ", got " + detail::describe(value));
    if (*integral < static_cast<long double>(std::numeric_limits<T>::min()) ||
        *integral > static_cast<long double>(std::numeric_limits<T>::max())) {
      throw invalid(key, detail::describe(value) + " is out of range for " + type);
    }
    return static_cast<T>(*integral);
  } else if constexpr (std::same_as<T, std::vector<std::string>>) {
    if (!value.is_array()) throw invalid(key, "expected an array, got " + detail::describe(value));
    std::vector<std::string> out;
    for (const auto& item : value) {
      if (!item.is_string()) throw invalid(key, "expected an array of strings");
      out.push_back(item.get<std::string>());
    }
    return out;
  } else {
    static_assert(sizeof(T) == 0, "no decoder for this argument type");
  }
}

}  // namespace tikra::bridge
