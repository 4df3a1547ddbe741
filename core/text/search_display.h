// What a search hit shows: texts cut into segments, with the matched parts marked.
// Segments carry plain text and a flag, never markup, so the page renders them as text.
// A snippet is at most 120 characters including its ellipses: when the first match lies beyond
// character 60 it starts at a word boundary about 30 characters before the match, and "… " or
// " …" stand where text was cut.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/text/search_fold.h"

namespace tikra::text {

struct Segment {
  std::string text;
  bool marked = false;

  bool operator==(const Segment&) const = default;
};
using Segments = std::vector<Segment>;

// What marks a term: the term wherever it occurs, or a fuzzy match's prefix where it starts a
// word.
struct Needle {
  std::u32string text;
  bool wordStartOnly = false;
};

struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Every place a needle matches in the folded text, sorted, overlapping places merged.
std::vector<Range> matchRanges(const FoldedText& text, std::span<const Needle> needles);

// The whole text as segments.
Segments markedSegments(const FoldedText& text, std::span<const Needle> needles);

Segments snippetSegments(const FoldedText& text, std::span<const Needle> needles);

inline constexpr std::size_t kSnippetLength = 120;

}  // namespace tikra::text
