/*
 * Reads JSON strictly from a TextSource, one block at a time, and sends each value to a nlohmann
 * SAX handler. It returns false, without saying why, on any text it does not accept and whenever
 * the handler returns false. `Reader` keeps nesting on the `open_` stack rather than by recursion.
 * `read` alternates `value`, which reads one value or opens a non-empty container, with
 * `afterValue`, which closes containers and moves past a comma and, in objects, past the next key.
 * Strings are checked for valid UTF-8 and escapes, and numbers against the JSON grammar.
 */
#include "core/util/plain_json_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tikra {
namespace {

using Json = nlohmann::ordered_json;
using Sax = nlohmann::json_sax<Json>;

// Passed as the size of each container, which the reader does not know when the container opens.
constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);

// Bytes a string holds as they are: printable ASCII other than the quote and the backslash.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  // Only bytes 0x20 to 0x7F other than the quote and the backslash: control bytes must be escaped,
  // and bytes from 0x80 up need UTF-8 checking.
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// Every byte that can appear in a number is gathered greedily, and `isJsonNumber` then checks
// their order, so "1-2" is gathered whole and rejected.
bool isNumberByte(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? ; `whole` tells whether it is an integer.
bool isJsonNumber(std::string_view text, bool& whole) {
  std::size_t i = 0;
  const auto digits = [&] {
    const auto start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  // A leading 0 stands alone: in "01" the 0 is taken, no fraction or exponent follows, and the
  // final check fails on the 1.
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (i >= text.size() || text[i] < '1' || text[i] > '9' || !digits()) {
    return false;
  }
  whole = true;
  if (i < text.size() && text[i] == '.') {
    whole = false;
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    whole = false;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

// Encodes a code point of at most 0x10FFFF; for example, 0xE9 becomes the bytes C3 A9.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

class Reader {
 public:
  Reader(TextSource& source, Sax& sax) : source_(source), sax_(sax), buffer_(source.blockSize()) {
    refill();
  }

  bool read() {
    for (;;) {
      bool opened = false;
      if (!value(opened)) return false;
      // A container's first value comes next; the nesting lives on `open_`, not on the stack.
      if (opened) continue;
      if (!afterValue()) return false;
      // Once the outermost value is complete only whitespace may follow; any other byte rejects
      // the text.
      if (open_.empty()) {
        skipSpace();
        return !more();
      }
    }
  }

 private:
  bool more() {
    // A used-up block is replaced by the next; at the end of the text `read` returns 0, and `more`
    // stays false.
    if (at_ == size_) refill();
    return at_ < size_;
  }
  void refill() {
    size_ = source_.read(buffer_);
    at_ = 0;
  }
  // The next byte, or -1 at the end of the text.
  int take() { return more() ? static_cast<unsigned char>(buffer_[at_++]) : -1; }
  int peek() { return more() ? static_cast<unsigned char>(buffer_[at_]) : -1; }
  void skipSpace() {
    for (int c = peek(); c == ' ' || c == '\n' || c == '\r' || c == '\t'; c = peek()) ++at_;
  }
  bool expect(int wanted) {
    skipSpace();
    return take() == wanted;
  }

  // One value, or the opening of a container that is not empty (`opened`), with the first key
  // of an object.
  bool value(bool& opened) {
    skipSpace();
    switch (peek()) {
      case '{':
        ++at_;
        if (!sax_.start_object(kUnknownSize)) return false;
        skipSpace();
        // An empty container closes at once and is not pushed, so `opened` stays false and
        // `afterValue` runs next.
        if (peek() == '}') {
          ++at_;
          return sax_.end_object();
        }
        open_.push_back(true);
        opened = true;
        // The first key is read here, so the loop can read the member's value straight away.
        return key();
      case '[':
        ++at_;
        if (!sax_.start_array(kUnknownSize)) return false;
        skipSpace();
        if (peek() == ']') {
          ++at_;
          return sax_.end_array();
        }
        open_.push_back(false);
        opened = true;
        return true;
      case '"':
        ++at_;
        // `token_` is reused for every string; the handler may move from it, which is harmless
        // because `string` clears it first.
        return string(token_) && sax_.string(token_);
      case 't':
        // The first letter was only peeked, so `literal` matches the whole word; "nul" at the end
        // of the text fails on the -1 from `take`.
        return literal("true") && sax_.boolean(true);
      case 'f':
        return literal("false") && sax_.boolean(false);
      case 'n':
        return literal("null") && sax_.null();
      default:
        // Any other byte, such as '}' where a value belongs, yields an empty token, which `number`
        // rejects.
        return number();
    }
  }

  // Closes the containers that end after a value; stops before the next value (after the next
  // key in an object).
  bool afterValue() {
    while (!open_.empty()) {
      skipSpace();
      const int c = take();
      const bool object = open_.back();
      // After a comma, an array's next value follows directly, while an object's value needs its
      // key read first.
      if (c == ',') return !object || key();
      if (c != (object ? '}' : ']')) return false;
      open_.pop_back();
      if (!(object ? sax_.end_object() : sax_.end_array())) return false;
    }
    return true;
  }

  bool key() { return expect('"') && string(token_) && sax_.key(token_) && expect(':'); }

  bool literal(std::string_view word) {
    for (char c : word) {
      if (take() != c) return false;
    }
    return true;
  }

  bool number() {
    token_.clear();
    while (more() && isNumberByte(buffer_[at_])) token_.push_back(buffer_[at_++]);
    bool whole = false;
    if (!isJsonNumber(token_, whole)) return false;
    const char* first = token_.data();
    const char* last = first + token_.size();
    // As the library does: an integer that fits its kind stays one, any other becomes a double.
    if (whole && token_[0] == '-') {
      std::int64_t integer = 0;
      if (std::from_chars(first, last, integer).ec == std::errc()) {
        return sax_.number_integer(integer);
      }
    } else if (whole) {
      std::uint64_t integer = 0;
      if (std::from_chars(first, last, integer).ec == std::errc()) {
        return sax_.number_unsigned(integer);
      }
    }
    double real = 0;
    const auto [end, error] = std::from_chars(first, last, real);
    // A double out of range, such as 1e400, is rejected rather than sent.
    if (error != std::errc() || end != last || !std::isfinite(real)) return false;
    return sax_.number_float(real, token_);
  }

  // After the opening quote, up to and including the closing one.
  bool string(std::string& out) {
    out.clear();
    for (;;) {
      if (!more()) return false;
      const char* begin = buffer_.data() + at_;
      const char* end = buffer_.data() + size_;
      const char* stop = begin;
      while (stop != end && kPlainBytes[static_cast<unsigned char>(*stop)]) ++stop;
      out.append(begin, stop);
      at_ += static_cast<std::size_t>(stop - begin);
      if (stop == end) continue;
      const auto c = static_cast<unsigned char>(*stop);
      ++at_;
      if (c == '"') return true;
      if (c == '\\') {
        if (!escape(out)) return false;
      } else if (c < 0x20 || !multibyte(c, out)) {
        return false;
      }
    }
  }

  // The rest of a UTF-8 sequence led by `lead`, checked as strictly as the library checks it:
  // no overlong forms, no surrogates, nothing above U+10FFFF.
  bool multibyte(unsigned char lead, std::string& out) {
    int count = 0;
    // `low` and `high` bound only the second byte and then reset to the continuation range: E0
    // needs A0 to BF, ED at most 9F, F0 at least 90, and F4 at most 8F.
    int low = 0x80;
    int high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      count = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      count = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      count = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    out.push_back(static_cast<char>(lead));
    for (int i = 0; i < count; ++i) {
      const int c = take();
      // `take` returns -1 at the end of the text, which is below every bound.
      if (c < low || c > high) return false;
      out.push_back(static_cast<char>(c));
      low = 0x80;
      high = 0xBF;
    }
    return true;
  }

  bool escape(std::string& out) {
    static constexpr std::string_view kEscaped = "\"\\/bfnrt";
    static constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
    const int c = take();
    if (c == 'u') return unicodeEscape(out);
    // The two strings are parallel: 'n' sits at index 5 in `kEscaped`, so a newline is written. A
    // -1 at the end of the text finds nothing.
    const auto at = c < 0 ? std::string_view::npos : kEscaped.find(static_cast<char>(c));
    if (at == std::string_view::npos) return false;
    out.push_back(kMeant[at]);
    return true;
  }

  // \uXXXX after the "\u"; a surrogate only as a high one followed by an escaped low one.
  bool unicodeEscape(std::string& out) {
    const int code = hex4();
    // A low surrogate cannot come first.
    if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) return false;
    if (code < 0xD800 || code > 0xDBFF) {
      appendUtf8(out, static_cast<std::uint32_t>(code));
      return true;
    }
    if (take() != '\\' || take() != 'u') return false;
    const int low = hex4();
    if (low < 0xDC00 || low > 0xDFFF) return false;
    appendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(code) - 0xD800) << 10) +
                        (static_cast<std::uint32_t>(low) - 0xDC00));
    return true;
  }

  // Returns a value from 0 to 0xFFFF, or -1 when any of the four bytes is not a hex digit or the
  // text ends.
  int hex4() {
    int code = 0;
    for (int i = 0; i < 4; ++i) {
      const int c = take();
      int digit = 0;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return -1;
      }
      code = code * 16 + digit;
    }
    return code;
  }

  TextSource& source_;
  Sax& sax_;
  std::vector<char> buffer_;
  std::size_t size_ = 0;
  std::size_t at_ = 0;
  std::string token_;
  std::vector<bool> open_;  // true: an object
};

}  // namespace

bool readPlainJson(TextSource& text, Sax& sax) {
  // The constructor reads the first block, and the reader lives only for this one pass.
  return Reader(text, sax).read();
}

}  // namespace tikra
