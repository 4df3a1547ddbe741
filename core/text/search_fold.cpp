/*
 * Folds text for the search, code point by code point, so texts and queries compare without case
 * or accents. foldCharacter is the one rule behind every public function. ASCII is lowered
 * directly, and other characters go through ICU's NFD decomposition, with results for the Basic
 * Multilingual Plane kept in a table shared by all threads. foldText keeps source and folded side
 * by side, searchTerms folds before splitting, and appendFolded gives the same folding as UTF-8
 * with a fast path for ASCII.
 */
#include "core/text/search_fold.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <array>
#include <atomic>
#include <stdexcept>

namespace tikra::text {

namespace {

const icu::Normalizer2& decomposition() {
  UErrorCode status = U_ZERO_ERROR;
  const auto* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || !nfd) throw std::runtime_error("no NFD normalizer");
  return *nfd;
}

bool isMark(UChar32 c) {
  return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

char32_t decomposeAndLower(char32_t c) {
  // The normalizer is looked up once; if it is missing, the first fold throws.
  static const icu::Normalizer2& nfd = decomposition();
  UErrorCode status = U_ZERO_ERROR;
  const auto decomposed = nfd.normalize(icu::UnicodeString(static_cast<UChar32>(c)), status);
  // On failure the character passes through unchanged and is not lower-cased.
  if (U_FAILURE(status)) return c;
  for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
    const UChar32 part = decomposed.char32At(i);
    if (!isMark(part)) return static_cast<char32_t>(u_tolower(part));
  }
  // A character made only of marks, such as a lone combining accent, becomes a space, which
  // searchTerms then treats as a term separator.
  return U' ';
}

// Asking ICU for a decomposition costs far more than a list filter can spend per character of
// every note, so the fold of each character of the Basic Multilingual Plane is kept once it was
// worked out (0: not yet). Threads that meet the same character store the same value.
std::array<std::atomic<char32_t>, 0x10000> knownFolds{};

char32_t foldCharacter(char32_t c) {
  // ASCII has no decomposition, so only A–Z change and the table is never touched.
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  // Characters beyond the Basic Multilingual Plane are decomposed again on every call.
  if (c >= knownFolds.size()) return decomposeAndLower(c);
  auto& known = knownFolds[c];
  char32_t folded = known.load(std::memory_order_relaxed);
  if (folded == 0) {
    folded = decomposeAndLower(c);
    known.store(folded, std::memory_order_relaxed);
  }
  return folded;
}

void appendUtf8(std::string& out, char32_t c) {
  uint8_t buffer[U8_MAX_LENGTH];
  int32_t size = 0;
  UBool error = false;
  U8_APPEND(buffer, size, U8_MAX_LENGTH, static_cast<UChar32>(c), error);
  if (!error) out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
}

bool separatesTerms(char32_t c) {
  return c == U',' || c == U';' || c == U'/' || c == 0xFEFF ||
         u_isUWhiteSpace(static_cast<UChar32>(c));
}

}  // namespace

FoldedText foldText(std::string_view utf8) {
  FoldedText out;
  out.source.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // Each bad sequence becomes one U+FFFD, so source holds exactly one code point per decoded
    // character, and folded mirrors it.
    out.source.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  out.folded.reserve(out.source.size());
  for (const char32_t c : out.source) out.folded.push_back(foldCharacter(c));
  return out;
}

std::vector<std::u32string> searchTerms(std::string_view query) {
  std::vector<std::u32string> terms;
  std::u32string current;
  // Splitting after folding means separators are tested on folded characters.
  for (const char32_t c : foldText(query).folded) {
    if (!separatesTerms(c)) {
      current.push_back(c);
    } else if (!current.empty()) {
      terms.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) terms.push_back(std::move(current));
  return terms;
}

bool isWordCharacter(char32_t c) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

void appendFolded(std::string& out, std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  out.reserve(out.size() + utf8.size());
  for (int32_t i = 0; i < length;) {
    if (bytes[i] < 0x80) {
      // A run of ASCII is copied at once and lower-cased in place: most text is mostly ASCII.
      int32_t end = i + 1;
      while (end < length && bytes[end] < 0x80) ++end;
      const auto from = out.size();
      out.append(utf8.data() + i, static_cast<std::size_t>(end - i));
      // Only the newly appended bytes are lowered; what out held before stays as it was.
      for (auto at = out.begin() + static_cast<std::ptrdiff_t>(from); at != out.end(); ++at) {
        if (*at >= 'A' && *at <= 'Z') *at = static_cast<char>(*at + ('a' - 'A'));
      }
      i = end;
      continue;
    }
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    appendUtf8(out, foldCharacter(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c)));
  }
}

std::string toUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) appendUtf8(out, c);
  return out;
}

}  // namespace tikra::text
