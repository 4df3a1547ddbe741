/*
 * Writes JSON text. The string and value writers each append to the caller's string through a
 * JsonTextBuffer wrapped around it. plainJsonPrefix measures how many leading bytes need no
 * escaping. arrayIndexOf accepts only the canonical decimal form of an array index.
 */
#include "core/util/json_writer.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "core/util/json_writer_buffer.h"

namespace tikra {

// Eight bytes at a time: a word with no byte that needs escaping is copied as a whole, which is
// the common case for names, notes and identifiers.
std::size_t plainJsonPrefix(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  // The result is nonzero exactly when some byte of v is zero. XOR with a repeated byte turns a
  // match into a zero byte.
  const auto hasZeroByte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  std::size_t pos = 0;
  for (; pos + 8 <= text.size(); pos += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + pos, 8);
    // The high-bit test flags bytes 0x80 and up, the borrow test flags bytes below 0x20, and the
    // two XORs flag quotes and backslashes. A false flag only sends the word to the exact byte
    // loop below.
    const std::uint64_t special = (word & kHighs) | ((word - kOnes * 0x20) & ~word & kHighs) |
                                  hasZeroByte(word ^ (kOnes * '"')) |
                                  hasZeroByte(word ^ (kOnes * '\\'));
    if (special != 0) break;
  }
  // Checks the tail and any flagged word one byte at a time. Non-ASCII bytes also stop the plain
  // run.
  for (; pos < text.size(); ++pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
  }
  return pos;
}

void appendJsonString(std::string& out, std::string_view text) {
  JsonTextBuffer buffer(out);
  buffer.string(text);
}

void appendJson(std::string& out, const nlohmann::ordered_json& value) {
  JsonTextBuffer buffer(out);
  buffer.json(value);
}

std::optional<std::uint32_t> arrayIndexOf(std::string_view key) {
  // Ten digits are enough for every value below 2^32 - 1, so longer keys are never indices.
  if (key.empty() || key.size() > 10) return std::nullopt;
  // "0" is an index, but "01" is not.
  if (key.size() > 1 && key[0] == '0') return std::nullopt;
  std::uint64_t value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // 4294967295 itself is excluded, so the largest index is 4294967294.
  if (value >= 4294967295u) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string toJsonText(const nlohmann::ordered_json& value) {
  std::string out;
  appendJson(out, value);
  return out;
}

}  // namespace tikra
