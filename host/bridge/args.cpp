/*
 * Implements the non-template parts of Args: key lookup, the two error texts that every getter
 * throws, channel decoding, and the number helpers that the template decode uses. channel appends
 * each decoded Channel to the mutable channels_ list, so even a const Args collects them for
 * whoever settles the call.
 */
#include "host/bridge/args.h"

namespace tikra::bridge {

namespace {
constexpr std::string_view kChannelMarker = "__tikraChannel";
}

Args::Args(std::string command, Json object, std::weak_ptr<Session> session)
    : command_(std::move(command)), object_(std::move(object)), session_(std::move(session)) {}

const Json* Args::find(std::string_view key) const {
  // An argument value that is not an object makes every key look absent, so get reports missing
  // rather than a type error.
  if (!object_.is_object()) return nullptr;
  const auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

BridgeError Args::missing(std::string_view key) const {
  // For command "save" and key "folder" this reads: command save: missing required argument
  // `folder`.
  return BridgeError("command " + command_ + ": missing required argument `" + std::string(key) +
                     "`");
}

BridgeError Args::invalid(std::string_view key, std::string_view problem) const {
  return BridgeError("command " + command_ + ": invalid argument `" + std::string(key) +
                     "`: " + std::string(problem));
}

Channel Args::channel(std::string_view key) const {
  const Json* value = find(key);
  if (!value || value->is_null()) throw missing(key);
  // A channel must be an object with exactly one member, the marker, as in {"__tikraChannel": 7};
  // any extra member makes it invalid.
  const bool marked = value->is_object() && value->size() == 1 && value->contains(kChannelMarker);
  if (!marked) throw invalid(key, "expected a channel, got " + detail::describe(*value));
  const auto id = detail::integralValue((*value)[std::string(kChannelMarker)]);
  // The id goes through integralValue, so 7.0 is accepted, but 7.5, -1 or anything above
  // 4294967295 is not.
  if (!id || *id < 0 || *id > static_cast<long double>(std::numeric_limits<std::uint32_t>::max())) {
    throw invalid(key, "the channel id is not a valid number");
  }
  channels_.emplace_back(session_, static_cast<std::uint64_t>(*id));
  return channels_.back();
}

namespace detail {

std::optional<long double> integralValue(const Json& value) {
  // Unsigned is tested first because nlohmann's is_number_integer is also true for unsigned
  // numbers, and reading a value above the int64 range as int64 would not keep it.
  if (value.is_number_unsigned()) return static_cast<long double>(value.get<std::uint64_t>());
  if (value.is_number_integer()) return static_cast<long double>(value.get<std::int64_t>());
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // Infinity and NaN are rejected here, as is any fraction; 3.0 gives 3.
    if (std::isfinite(d) && std::trunc(d) == d) return static_cast<long double>(d);
  }
  return std::nullopt;
}

std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::null:
      return "null";
    default:
      // Numbers fall through to their dump, so a message reads "expected a string, got 5".
      return value.dump();
  }
}

std::string integerTypeName(bool isSigned, int bits) {
  // decode adds one to digits for signed types, since digits leaves out the sign bit: int16_t
  // gives bits 15 + 1, hence "a signed 16-bit integer".
  return std::string(isSigned ? "a signed " : "an unsigned ") + std::to_string(bits) +
         "-bit integer";
}

}  // namespace detail

}  // namespace tikra::bridge
