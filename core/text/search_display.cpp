/*
 * Turns a folded text and its needles into display segments. matchRanges finds every needle in the
 * folded code points and merges overlaps. Folded and source have the same length, so appendWindow
 * can use those ranges to cut the source text directly. markedSegments covers the whole text,
 * while snippetSegments picks a window near the first match and adds ellipses where it cut.
 */
#include "core/text/search_display.h"

#include <algorithm>
#include <string_view>

#include "core/text/search_score.h"

namespace tikra::text {

namespace {

constexpr std::size_t kLateMatch = 60;
constexpr std::size_t kLeadIn = 30;
constexpr std::u32string_view kCutBefore = U"… ";
constexpr std::u32string_view kCutAfter = U" …";

void appendSegment(Segments& out, std::u32string_view text, bool marked) {
  if (text.empty()) return;
  // Neighbouring pieces with the same flag join into one segment, so the output alternates between
  // marked and unmarked.
  if (!out.empty() && out.back().marked == marked) {
    out.back().text += toUtf8(text);
  } else {
    out.push_back({toUtf8(text), marked});
  }
}

void appendNeedle(std::vector<Range>& out, std::u32string_view folded, const Needle& needle) {
  if (needle.text.empty()) return;
  const auto size = needle.text.size();
  for (auto at = folded.find(needle.text); at != std::u32string_view::npos;
       at = folded.find(needle.text, at + 1)) {
    if (needle.wordStartOnly) {
      // The search jumps to the next word-start occurrence; when none remains, no later occurrence
      // can qualify either.
      at = findWordStart(folded, needle.text, at);
      if (at == std::u32string_view::npos) return;
    }
    out.push_back({at, at + size});
  }
}

// The segments of source[begin, end), with the ranges inside it marked.
void appendWindow(Segments& out, const FoldedText& text, const std::vector<Range>& ranges,
                  std::size_t begin, std::size_t end) {
  const std::u32string_view source = text.source;
  std::size_t at = begin;
  for (const auto& range : ranges) {
    const auto from = std::max(range.begin, at);
    const auto to = std::min(range.end, end);
    // A range wholly before the current position or past the window gives an empty span and is
    // skipped; a range straddling a window edge is clipped.
    if (from >= to) continue;
    appendSegment(out, source.substr(at, from - at), false);
    appendSegment(out, source.substr(from, to - from), true);
    at = to;
  }
  if (at < end) appendSegment(out, source.substr(at, end - at), false);
}

bool isSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

// Where a snippet whose first match is at `match` begins: at the first word after
// `match - kLeadIn`, never past the match itself.
std::size_t snippetStart(const FoldedText& text, std::size_t match) {
  // Example: a first match at 100 starts the window at 70, then moves forward past the rest of a
  // word cut there and past any spaces.
  if (match <= kLateMatch) return 0;
  std::size_t start = match - kLeadIn;
  while (start < match && isWordCharacter(text.folded[start - 1])) ++start;
  while (start < match && isSpace(text.source[start])) ++start;
  return start;
}

}  // namespace

std::vector<Range> matchRanges(const FoldedText& text, std::span<const Needle> needles) {
  std::vector<Range> found;
  for (const auto& needle : needles) appendNeedle(found, text.folded, needle);
  std::sort(found.begin(), found.end(),
            [](const Range& a, const Range& b) { return a.begin < b.begin; });
  std::vector<Range> merged;
  for (const auto& range : found) {
    // Using <= also joins ranges that merely touch: [0,3) and [3,5) become [0,5), one marked
    // segment.
    if (!merged.empty() && range.begin <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, range.end);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

Segments markedSegments(const FoldedText& text, std::span<const Needle> needles) {
  Segments out;
  appendWindow(out, text, matchRanges(text, needles), 0, text.source.size());
  return out;
}

Segments snippetSegments(const FoldedText& text, std::span<const Needle> needles) {
  const auto ranges = matchRanges(text, needles);
  const auto size = text.source.size();
  const std::size_t start = ranges.empty() ? 0 : snippetStart(text, ranges.front().begin);
  const std::size_t lead = start > 0 ? kCutBefore.size() : 0;
  std::size_t end = size;
  // Example: 200 characters, start 70, lead 2. 132 exceeds 120, so end = 70 + 120 − 2 − 2 = 186,
  // and with both ellipses the snippet is exactly 120 characters before trailing spaces are
  // trimmed.
  if (size - start + lead > kSnippetLength) {
    end = start + kSnippetLength - lead - kCutAfter.size();
    while (end > start && isSpace(text.source[end - 1])) --end;
  }
  Segments out;
  if (start > 0) appendSegment(out, kCutBefore, false);
  appendWindow(out, text, ranges, start, end);
  if (end < size) appendSegment(out, kCutAfter, false);
  return out;
}

}  // namespace tikra::text
