// Scoring one query term against one search entry, on folded texts (search_fold.h).
//
// Exact score, the first rule that holds: 40 the title starts with the term; 30 it starts a word
// of the title (the character before is neither letter nor digit); 20 the title contains it;
// else the best keyword: 26 equal, 18 starts a word of it, 10 contains it; else 6 the context
// contains it; 5 it starts a word of the text; 3 the text contains it and the term has at least
// 3 characters; else 0.
// Fuzzy score, asked for only when the exact score is 0: the term against the prefixes of every
// distinct word (run of letters and digits) of the title (14), the keywords (8), the context (4)
// and the text (2), in that order, by edit distance with adjacent transpositions; prefixes whose
// length differs from the term's by at most the allowed edits are tried (0 edits below 4
// characters, 1 up to 7, 2 beyond). The first word within the limit decides.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/search_fold.h"

namespace tikra::text {

struct FoldedEntry {
  FoldedText title;
  std::vector<FoldedText> keywords;
  FoldedText context;
  FoldedText text;
};

int exactScore(std::u32string_view term, const FoldedEntry& entry);

struct FuzzyMatch {
  int score = 0;
  // The folded prefix of the word that matched; it is what gets marked.
  std::u32string prefix;
};

std::optional<FuzzyMatch> fuzzyMatch(std::u32string_view term, const FoldedEntry& entry);

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of two
// neighbouring characters, each counting one, no substring edited twice.
std::size_t editDistance(std::u32string_view a, std::u32string_view b);

std::size_t allowedEdits(std::size_t termLength);

// Where `needle` starts a word of `haystack`, from `from` on; npos when nowhere.
std::size_t findWordStart(std::u32string_view haystack, std::u32string_view needle,
                          std::size_t from = 0);

}  // namespace tikra::text
