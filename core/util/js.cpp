/*
 * Implements JavaScript conversion and printing rules over nlohmann JSON values and UTF-8 text.
 * One decoder, decodeAt, drives utf16Length, truncateUtf16 and trim. stringToNumber trims its
 * input, sends 0x/0o/0b literals to parseRadix, checks the decimal grammar and only then parses
 * with from_chars. toNumber and toString call each other for arrays. writeNumber rearranges
 * from_chars' shortest digits into JavaScript's layout. toFixed tries an exact long double path
 * before printing the full binary value. No state is shared between calls.
 */
#include "core/util/js.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace tikra::js {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Decodes one UTF-8 sequence at `pos`; answers the code point and advances `pos`. Bytes that do
// not start a valid sequence are read as single units so scanning always makes progress.
char32_t decodeAt(std::string_view text, std::size_t& pos) {
  // Lead bytes below 0xC0, which are ASCII and stray continuation bytes, are single units.
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 1;
  char32_t cp = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
    cp = lead & 0x07u;
  } else if (lead >= 0xE0) {
    length = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xC0) {
    length = 2;
    cp = lead & 0x1Fu;
  }
  // A sequence cut off by the end of the text is read as its lead byte alone.
  if (length == 1 || pos + length > text.size()) {
    ++pos;
    return lead;
  }
  // Appends the low 6 bits of each continuation byte. E2 80 A8 gives 0x2, then 0x80, then 0x2028.
  for (std::size_t i = 1; i < length; ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3Fu);
  }
  pos += length;
  return cp;
}

// These are the code points trim strips. The default case covers the run of spaces from 0x2000 to
// 0x200A.
bool isJsWhiteSpace(char32_t cp) {
  switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

// Size in bytes of the UTF-8 sequence that ends at `end` (exclusive).
std::size_t lastSequenceLength(std::string_view text, std::size_t end) {
  // Steps back over at most three continuation bytes to reach a lead byte. In "a" E2 80 A8 with
  // end 4, the start moves to 3, then 2, then stops at 1, so the length is 3.
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  return end - start;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// StrUnsignedDecimalLiteral without "Infinity": digits [. digits] [e[+-]digits], or . digits.
bool isDecimalLiteral(std::string_view s) {
  std::size_t i = 0;
  std::size_t intDigits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
  std::size_t fracDigits = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
  }
  // Requires at least one digit on either side of the point: "." is rejected, while "5." and ".5"
  // are accepted.
  if (intDigits + fracDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    // "1e" and "1e+" have no exponent digits and are rejected.
    if (expDigits == 0) return false;
  }
  // Trailing text makes the whole string NaN: "12abc" is not a number.
  return i == s.size();
}

double parseDecimal(std::string_view s) {
  // from_chars reads the same grammar (minus the optional leading '+') with correct rounding.
  double value = 0;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
  // On overflow or underflow from_chars leaves `value` alone, so the exponent's sign decides the
  // result: "1e400" gives Infinity and "1e-400" gives 0.
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow gives Infinity, underflow 0, as JavaScript does.
    const auto e = s.find_first_of("eE");
    const bool negativeExponent =
        e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
    return negativeExponent ? 0.0 : kInfinity;
  }
  return value;
}

int digitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is at least 1 << bitsPerDigit for every radix, so parseRadix rejects any character that is
  // not a hex digit.
  return 99;
}

// 0x/0o/0b literals: collect the bits, then let the hex float reader round them correctly.
double parseRadix(std::string_view digits, int bitsPerDigit) {
  if (digits.empty()) return kNaN;
  std::vector<bool> bits;
  bits.reserve(digits.size() * static_cast<std::size_t>(bitsPerDigit));
  for (char c : digits) {
    const int v = digitValue(c);
    // A digit too large for the radix makes the literal NaN: '8' in an octal literal gives NaN.
    if (v >= (1 << bitsPerDigit)) return kNaN;
    for (int b = bitsPerDigit - 1; b >= 0; --b) bits.push_back(((v >> b) & 1) != 0);
  }
  while (bits.size() % 4 != 0) bits.insert(bits.begin(), false);
  std::string hex;
  hex.reserve(bits.size() / 4);
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    const int v =
        (bits[i] ? 8 : 0) | (bits[i + 1] ? 4 : 0) | (bits[i + 2] ? 2 : 0) | (bits[i + 3] ? 1 : 0);
    hex.push_back("0123456789abcdef"[v]);
  }
  double value = 0;
  // Hex format reads digits with no "0x" prefix and rounds a long run of bits to the nearest
  // double.
  const auto result =
      std::from_chars(hex.data(), hex.data() + hex.size(), value, std::chars_format::hex);
  if (result.ec == std::errc::result_out_of_range) return kInfinity;
  return value;
}

// Elements are joined with commas, null elements print as nothing, and nested arrays flatten
// through toString: [null,1] gives ",1" and [[1,2],3] gives "1,2,3".
void appendArrayString(std::string& out, const Json& array) {
  bool first = true;
  for (const auto& item : array) {
    if (!first) out.push_back(',');
    first = false;
    if (!item.is_null()) out += toString(item);
  }
}

}  // namespace

double stringToNumber(std::string_view text) {
  const std::string_view s = trim(text);
  // Empty or whitespace-only text is 0.
  if (s.empty()) return 0;
  // Radix prefixes are checked before any sign, so "-0x10" falls through to the decimal grammar
  // and comes out NaN.
  if (s.size() > 2 && s[0] == '0') {
    switch (s[1]) {
      case 'x':
      case 'X':
        return parseRadix(s.substr(2), 4);
      case 'o':
      case 'O':
        return parseRadix(s.substr(2), 3);
      case 'b':
      case 'B':
        return parseRadix(s.substr(2), 1);
      default:
        break;
    }
  }
  std::string_view body = s;
  bool negative = false;
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  // "Infinity" is matched exactly, with its case. The grammar check must come before from_chars,
  // which would also accept forms like "inf".
  if (body == "Infinity") return negative ? -kInfinity : kInfinity;
  if (!isDecimalLiteral(body)) return kNaN;
  const double value = parseDecimal(body);
  return negative ? -value : value;
}

std::string toString(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      // A string is returned as it is, without quotes.
      return value.get_ref<const std::string&>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      // Integers also go through numberToString as doubles, so 3 prints "3".
      return numberToString(value.get<double>());
    case Json::value_t::array: {
      std::string out;
      appendArrayString(out, value);
      return out;
    }
    default:
      return "[object Object]";
  }
}

double toNumber(const Json* value) {
  // A null pointer stands for undefined and gives NaN, while a JSON null gives 0.
  return value == nullptr ? kNaN : toNumber(*value);
}

double toNumber(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return 0;
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return value.get<double>();
    case Json::value_t::string:
      return stringToNumber(value.get_ref<const std::string&>());
    case Json::value_t::array:
      // [] gives "" and so 0, ["5"] gives "5", and [1,2] gives "1,2", which is NaN.
      return stringToNumber(toString(value));
    default:
      return kNaN;
  }
}

bool truthy(const Json* value) {
  if (value == nullptr) return false;
  switch (value->type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return false;
    case Json::value_t::boolean:
      return value->get<bool>();
    case Json::value_t::string:
      return !value->get_ref<const std::string&>().empty();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
      const double d = value->get<double>();
      // Both zeros and NaN are falsy. Arrays and objects, even empty ones, reach the default and
      // are truthy.
      return d != 0 && !std::isnan(d);
    }
    default:
      return true;
  }
}

double round(double value) {
  // NaN, the infinities and both zeros come back unchanged, so -0 stays -0.
  if (!std::isfinite(value) || value == 0) return value;
  // Beyond 2^52 every double is a whole number already.
  if (std::fabs(value) >= 4503599627370496.0) return value;
  double result = std::floor(value);
  if (value - result >= 0.5) result += 1;
  return result == 0 && value < 0 ? -0.0 : result;
}

char* writeNumber(char* out, double value) {
  const auto copy = [&](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  };
  if (std::isnan(value)) return copy("NaN");
  if (std::isinf(value)) return copy(value < 0 ? "-Infinity" : "Infinity");
  // Both +0 and -0 print "0".
  if (value == 0) return copy("0");
  if (value < 0) {
    *out++ = '-';
    value = -value;
  }
  // Below 2^53 a whole number is its own shortest form; printing it as an integer skips the
  // digit search, and most stored numbers (times, amounts in whole units) are such numbers.
  if (value < 9007199254740992.0 && value == std::floor(value)) {
    return std::to_chars(out, out + kMaxNumberLength, static_cast<std::int64_t>(value)).ptr;
  }
  // Shortest round-trip digits in scientific form "d.ddde±x", re-laid-out by JavaScript's rules.
  char sci[32];
  // With no precision given, to_chars writes the shortest round-trip digits: 123.45 becomes
  // "1.2345e+02" and 0.1 becomes "1e-01".
  const char* sciEnd =
      std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  const char* e = std::find(static_cast<const char*>(sci), sciEnd, 'e');
  char digits[20];
  int k = 0;
  // Collects the mantissa digits without the point. A double needs at most 17 of them.
  for (const char* c = sci; c != e; ++c) {
    if (*c != '.') digits[k++] = *c;
  }
  int exponent = 0;
  for (const char* c = e + 2; c != sciEnd; ++c) exponent = exponent * 10 + (*c - '0');
  if (e[1] == '-') exponent = -exponent;
  const auto put = [&](const char* from, int count) {
    std::memcpy(out, from, static_cast<std::size_t>(count));
    out += count;
  };
  const auto zeros = [&](int count) {
    std::memset(out, '0', static_cast<std::size_t>(count));
    out += count;
  };
  // n is where the decimal point falls after the first n digits. For 123.45 the digits are
  // "12345", k is 5 and n is 3, so the second branch prints "123.45".
  const int n = exponent + 1;
  // Whole numbers at or above 2^53 land here: 1.5e20 has digits "15" and n = 21, so it prints "15"
  // followed by 19 zeros.
  if (k <= n && n <= 21) {
    put(digits, k);
    zeros(n - k);
  } else if (0 < n && n <= 21) {
    put(digits, n);
    *out++ = '.';
    put(digits + n, k - n);
  } else if (-6 < n && n <= 0) {
    put("0.", 2);
    zeros(-n);
    put(digits, k);
  } else {
    *out++ = digits[0];
    if (k > 1) {
      *out++ = '.';
      put(digits + 1, k - 1);
    }
    *out++ = 'e';
    *out++ = n - 1 < 0 ? '-' : '+';
    // The exponent has no leading zeros or padding, so 1e21 prints "1e+21".
    out = std::to_chars(out, out + 4, std::abs(n - 1)).ptr;
  }
  return out;
}

void appendNumber(std::string& out, double value) {
  char buffer[kMaxNumberLength];
  // writeNumber writes no terminating NUL, so the text is appended as the range up to the returned
  // end.
  out.append(buffer, writeNumber(buffer, value));
}

std::string numberToString(double value) {
  std::string out;
  appendNumber(out, value);
  return out;
}

namespace {

// toFixed without printing 1074 digits, for what exports print by the hundred thousand: a few
// decimals of an amount. Scaled by 10^digits in a long double the value stays exact (53 bits of
// the double and at most 10 of 5^digits fit the 64 of the long double), so its fraction decides
// the rounding exactly; nullopt where that does not hold.
constexpr int kFastDigits = 4;
// 1e14 × 10^4 = 1e18, which stays below 2^64, so the rounded units always fit the uint64_t below.
constexpr double kFastLimit = 1e14;

std::optional<std::string> toFixedScaled(double magnitude, int digits) {
  // Where long double has fewer than 64 mantissa bits, the scaled product would not be exact, so
  // the slow path is used.
  if (std::numeric_limits<long double>::digits < 64) return std::nullopt;
  if (digits > kFastDigits || magnitude >= kFastLimit) return std::nullopt;
  long double scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  const long double scaled = static_cast<long double>(magnitude) * scale;
  const long double whole = std::floor(scaled);
  // The exact fraction decides the rounding. 1.005 is stored just below itself, so with 2 digits
  // it scales to 100.4999… and rounds to 100, giving "1.00" as JavaScript does.
  const auto units = static_cast<std::uint64_t>(whole) + (scaled - whole >= 0.5L ? 1 : 0);
  std::string text = std::to_string(units);
  const auto size = static_cast<std::size_t>(digits);
  // Leading zeros leave one digit before the point: 5 units with 2 digits become "005" and then
  // "0.05".
  if (text.size() <= size) text.insert(0, size + 1 - text.size(), '0');
  if (digits > 0) text.insert(text.size() - size, 1, '.');
  return text;
}

}  // namespace

std::string toFixed(double value, int digits) {
  if (digits < 0 || digits > 100) return numberToString(value);
  // Values that are NaN, infinite or at least 1e21 in magnitude print as numberToString does.
  if (!std::isfinite(value) || std::fabs(value) >= 1e21) return numberToString(value);
  const bool negative = value < 0;
  // The sign is added afterwards, so -0.001 with 2 digits gives "-0.00", while -0 is not negative
  // and gives "0.00".
  if (auto fast = toFixedScaled(std::fabs(value), digits)) {
    return negative ? "-" + *fast : std::move(*fast);
  }
  // glibc prints the exact binary value when asked for enough digits (a double has at most 1074
  // fraction digits); rounding half up is then a look at the first cut-off digit.
  std::vector<char> buffer(1500);
  // The integer part is at most 21 digits, and with the point and 1074 decimals the text stays
  // well within 1500 bytes.
  const int written = std::snprintf(buffer.data(), buffer.size(), "%.1074f", std::fabs(value));
  std::string exact(buffer.data(), static_cast<std::size_t>(written));
  const auto point = exact.find('.');
  std::string kept = exact.substr(0, point + 1 + static_cast<std::size_t>(digits));
  // The digit after the kept ones always exists, because digits is at most 100 and exact has 1074
  // decimals.
  const bool roundUp = exact[point + 1 + static_cast<std::size_t>(digits)] >= '5';
  if (digits == 0) kept.pop_back();
  // The carry turns 9s into 0s, steps over the point and adds a leading 1 when it passes the
  // front: "9.9" becomes "10.0".
  if (roundUp) {
    std::size_t i = kept.size();
    while (i > 0) {
      --i;
      if (kept[i] == '.') continue;
      if (kept[i] != '9') {
        ++kept[i];
        break;
      }
      kept[i] = '0';
      if (i == 0) kept.insert(kept.begin(), '1');
    }
  }
  return negative ? "-" + kept : kept;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Code points from 0x10000 up take a surrogate pair, so "a😀" is 3 units. Undecodable bytes
    // count as 1 each.
    units += decodeAt(text, pos) >= 0x10000 ? 2 : 1;
  }
  return units;
}

std::string_view truncateUtf16(std::string_view text, std::size_t units) {
  std::size_t used = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    // The character is decoded into `next` before anything is committed, so `pos` stays on the end
    // of the last character that fit whole: "a😀" cut to 2 units gives "a".
    const std::size_t width = decodeAt(text, next) >= 0x10000 ? 2 : 1;
    if (used + width > units) break;
    used += width;
    pos = next;
  }
  return text.substr(0, pos);
}

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!isJsWhiteSpace(decodeAt(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // The backward scan finds where the last sequence starts. It is decoded forward again, and it
    // counts only if it ends exactly at `end`. Otherwise the stray bytes there stop the trim.
    const std::size_t start = end - lastSequenceLength(text, end);
    std::size_t pos = start;
    const char32_t cp = decodeAt(text, pos);
    if (pos != end || !isJsWhiteSpace(cp)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace tikra::js
