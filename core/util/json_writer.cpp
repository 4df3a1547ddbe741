#include "core/util/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "core/util/js.h"

namespace tikra {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr double kMaxExactInteger = 9007199254740992.0;  // 2^53

// Length of the valid UTF-8 sequence at `pos`, or 0 when the bytes there are not one
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t validSequenceLength(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const auto continuation = [&](std::size_t i) {
    return pos + i < text.size() && (byte(i) & 0xC0) == 0x80;
  };
  const unsigned char lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    if (lead == 0xED && byte(1) >= 0xA0) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

void appendEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
}

void appendInteger(std::string& out, double value) {
  if (std::fabs(value) <= kMaxExactInteger) {
    char buffer[24];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
    out.append(buffer, result.ptr);
  } else {
    js::appendNumber(out, value);
  }
}

void appendMember(std::string& out, bool& first, const std::string& key, const Json& value) {
  if (!first) out.push_back(',');
  first = false;
  appendJsonString(out, key);
  out.push_back(':');
  appendJson(out, value);
}

void appendObject(std::string& out, const Json& object) {
  std::vector<std::pair<std::uint32_t, Json::const_iterator>> indexKeys;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (const auto index = arrayIndexOf(it.key())) indexKeys.emplace_back(*index, it);
  }
  out.push_back('{');
  bool first = true;
  if (indexKeys.empty()) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      appendMember(out, first, it.key(), it.value());
    }
  } else {
    std::sort(indexKeys.begin(), indexKeys.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, it] : indexKeys) appendMember(out, first, it.key(), it.value());
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (!arrayIndexOf(it.key())) appendMember(out, first, it.key(), it.value());
    }
  }
  out.push_back('}');
}

}  // namespace

// Eight bytes at a time: a word with no byte that needs escaping is copied as a whole, which is
// the common case for names, notes and identifiers.
std::size_t plainJsonPrefix(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const auto hasZeroByte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  std::size_t pos = 0;
  for (; pos + 8 <= text.size(); pos += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + pos, 8);
    const std::uint64_t special = (word & kHighs) | ((word - kOnes * 0x20) & ~word & kHighs) |
                                  hasZeroByte(word ^ (kOnes * '"')) |
                                  hasZeroByte(word ^ (kOnes * '\\'));
    if (special != 0) break;
  }
  for (; pos < text.size(); ++pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
  }
  return pos;
}

void appendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Copy the longest run that needs no escaping in one piece; most strings are one run.
    const std::size_t run = pos + plainJsonPrefix(text.substr(pos));
    out.append(text, pos, run - pos);
    pos = run;
    if (pos == text.size()) break;
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      appendEscape(out, c);
      ++pos;
      continue;
    }
    const std::size_t length = validSequenceLength(text, pos);
    if (length == 0) {
      out += kReplacement;
      ++pos;
    } else {
      out.append(text, pos, length);
      pos += length;
    }
  }
  out.push_back('"');
}

void appendJson(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
      appendInteger(out, static_cast<double>(value.get<std::int64_t>()));
      return;
    case Json::value_t::number_unsigned:
      appendInteger(out, static_cast<double>(value.get<std::uint64_t>()));
      return;
    case Json::value_t::number_float: {
      const double d = value.get<double>();
      if (std::isfinite(d)) {
        js::appendNumber(out, d);
      } else {
        out += "null";
      }
      return;
    }
    case Json::value_t::string:
      appendJsonString(out, value.get_ref<const std::string&>());
      return;
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& item : value) {
        if (!first) out.push_back(',');
        first = false;
        appendJson(out, item);
      }
      out.push_back(']');
      return;
    }
    case Json::value_t::object:
      appendObject(out, value);
      return;
    default:
      out += "null";
      return;
  }
}

std::optional<std::uint32_t> arrayIndexOf(std::string_view key) {
  if (key.empty() || key.size() > 10) return std::nullopt;
  if (key.size() > 1 && key[0] == '0') return std::nullopt;
  std::uint64_t value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value >= 4294967295u) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string toJsonText(const Json& value) {
  std::string out;
  appendJson(out, value);
  return out;
}

}  // namespace tikra
