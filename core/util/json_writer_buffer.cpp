/*
 * Writes JSON text into a fixed 16 KB chunk, which is copied to the target string when it fills,
 * before a piece too large for it, and at flush. `json` walks an ordered_json value recursively.
 * It hands strings to `string`, numbers to `number` or `wholeNumber`, and objects to `object`,
 * which lists array-index keys first. All of these end in `put`, `integer` or `number`, which
 * write into the chunk after `room` makes space. When the string itself must grow,
 * `reserveJsonText` grows it in one step and, on Linux, advises huge pages for the new part.
 */
#include "core/util/json_writer_buffer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "core/util/js.h"
#include "core/util/json_writer.h"

namespace tikra {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr double kMaxExactInteger = 9007199254740992.0;  // 2^53

// Length of the valid UTF-8 sequence at `pos`, or 0 when the bytes there are not one
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t validSequenceLength(std::string_view text, std::size_t pos) {
  // Reads the byte `i` places past `pos`; for i above 0 the callers check `continuation` first, so
  // reads stay inside `text`.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const auto continuation = [&](std::size_t i) {
    return pos + i < text.size() && (byte(i) & 0xC0) == 0x80;
  };
  const unsigned char lead = byte(0);
  // Two-byte leads begin at C2 because C0 and C1 could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    // E0 with a second byte below A0 is an overlong three-byte form; ED with A0 or above encodes a
    // surrogate.
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    if (lead == 0xED && byte(1) >= 0xA0) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    // F0 with a second byte below 90 is overlong; F4 with 90 or above lies beyond U+10FFFF.
    if (lead == 0xF0 && byte(1) < 0x90) return 0;
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

void adviseHugePages(std::string& out) {
#ifdef __linux__
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(out.data() + out.size());
  const auto end = reinterpret_cast<std::uintptr_t>(out.data() + out.capacity());
  // Only whole huge pages inside the unused tail are advised: with the tail at 0x201000 to
  // 0x800000, first rounds up to 0x400000 and last stays 0x800000, so one 4 MB range is given.
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = end & ~(kHugePage - 1);
  // Only advice: where the kernel declines, the buffer works with small pages.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)out;
#endif
}

}  // namespace

void reserveJsonText(std::string& out, std::size_t extra) {
  // When there is already enough free room, nothing is reserved, so repeated calls cost only this
  // check.
  if (out.capacity() - out.size() >= extra) return;
  out.reserve(out.size() + extra);
  adviseHugePages(out);
}

void JsonTextBuffer::flush() {
  // Growing by half again keeps a text that outgrew its guessed size to a few regrowths.
  if (out_.capacity() - out_.size() < used_) reserveJsonText(out_, used_ + out_.capacity() / 2);
  out_.append(chunk_, used_);
  used_ = 0;
}

void JsonTextBuffer::put(std::string_view text) {
  // A piece larger than the chunk goes straight to `out`; flushing first keeps the pending bytes
  // ahead of it.
  if (text.size() > kChunk) {
    flush();
    reserveJsonText(out_, text.size());
    out_.append(text);
    return;
  }
  room(text.size());
  std::memcpy(chunk_ + used_, text.data(), text.size());
  used_ += text.size();
}

void JsonTextBuffer::escape(unsigned char c) {
  switch (c) {
    case '"':
      put("\\\"");
      return;
    case '\\':
      put("\\\\");
      return;
    case '\b':
      put("\\b");
      return;
    case '\f':
      put("\\f");
      return;
    case '\n':
      put("\\n");
      return;
    case '\r':
      put("\\r");
      return;
    case '\t':
      put("\\t");
      return;
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      const char text[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      put(std::string_view(text, sizeof text));
    }
  }
}

void JsonTextBuffer::string(std::string_view text) {
  put('"');
  std::size_t pos = 0;
  while (true) {
    // Copy the longest run that needs no escaping in one piece; most strings are one run.
    const std::size_t run = plainJsonPrefix(text.substr(pos));
    put(text.substr(pos, run));
    pos += run;
    if (pos == text.size()) break;
    const auto c = static_cast<unsigned char>(text[pos]);
    // An ASCII byte that stopped the plain prefix needs escaping: a quote, a backslash or a
    // control byte.
    if (c < 0x80) {
      escape(c);
      ++pos;
      continue;
    }
    const std::size_t length = validSequenceLength(text, pos);
    // Each byte that starts no valid sequence becomes one replacement character. For example, C3
    // followed by '(' writes the replacement, and then '(' is read again as plain text.
    if (length == 0) {
      put(kReplacement);
      ++pos;
    } else {
      put(text.substr(pos, length));
      pos += length;
    }
  }
  put('"');
}

void JsonTextBuffer::integer(std::int64_t value) {
  // 20 bytes hold any int64: the 19 digits of its minimum plus the sign.
  room(20);
  used_ =
      static_cast<std::size_t>(std::to_chars(chunk_ + used_, chunk_ + kChunk, value).ptr - chunk_);
}

void JsonTextBuffer::number(double value) {
  if (!std::isfinite(value)) {
    put("null");
    return;
  }
  room(js::kMaxNumberLength);
  used_ = static_cast<std::size_t>(js::writeNumber(chunk_ + used_, value) - chunk_);
}

// JavaScript holds every number as a double, so a whole number beyond 2^53 prints as the
// nearest double does.
void JsonTextBuffer::wholeNumber(double value) {
  // Whole numbers up to 2^53 convert exactly and print without a fraction. An int64 of 2^53 + 1
  // has already become 2^53 as a double, so it prints as 9007199254740992.
  if (std::fabs(value) <= kMaxExactInteger) {
    integer(static_cast<std::int64_t>(value));
  } else {
    number(value);
  }
}

void JsonTextBuffer::member(bool& first, const std::string& key, const Json& value) {
  if (!first) put(',');
  first = false;
  string(key);
  put(':');
  json(value);
}

void JsonTextBuffer::object(const Json& value) {
  // Array-index keys are gathered with their positions in one pass, so an object without any costs
  // a single scan.
  std::vector<std::pair<std::uint32_t, Json::const_iterator>> indexKeys;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (const auto index = arrayIndexOf(it.key())) indexKeys.emplace_back(*index, it);
  }
  put('{');
  bool first = true;
  if (indexKeys.empty()) {
    for (auto it = value.begin(); it != value.end(); ++it) member(first, it.key(), it.value());
  } else {
    // The keys are sorted by numeric value, so "10" follows "2".
    std::sort(indexKeys.begin(), indexKeys.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, it] : indexKeys) member(first, it.key(), it.value());
    // The remaining keys keep their stored order. `first` is shared by both passes, so a comma
    // falls between every pair of members.
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!arrayIndexOf(it.key())) member(first, it.key(), it.value());
    }
  }
  put('}');
}

void JsonTextBuffer::json(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      put(value.get<bool>() ? std::string_view("true") : std::string_view("false"));
      return;
    case Json::value_t::number_integer:
      wholeNumber(static_cast<double>(value.get<std::int64_t>()));
      return;
    case Json::value_t::number_unsigned:
      wholeNumber(static_cast<double>(value.get<std::uint64_t>()));
      return;
    case Json::value_t::number_float:
      number(value.get<double>());
      return;
    case Json::value_t::string:
      string(value.get_ref<const std::string&>());
      return;
    case Json::value_t::array: {
      put('[');
      bool first = true;
      for (const auto& item : value) {
        if (!first) put(',');
        first = false;
        json(item);
      }
      put(']');
      return;
    }
    case Json::value_t::object:
      object(value);
      return;
    // Null and every remaining kind print as null.
    default:
      put("null");
      return;
  }
}

}  // namespace tikra
