// The one search behind the settings dialog, the help guide and plugins: entries with a title,
// keywords, a context and a text, found by a query typed by a person.
//
// The query folds (search_fold.h) and splits into terms; without terms there are no hits. Every
// term scores against every entry (search_score.h: exact, then fuzzy when asked for); an entry is
// a hit only when each of its terms scores above 0, and its score is the sum plus `bonus`.
// Hits come by score, highest first, ties in the entries' given order, at most `limit` of them.
// Each hit shows its title with the matched terms marked, a snippet of its text
// (search_display.h), and, when some term is found in neither title nor text, the first keyword
// in which a term is found.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/search_display.h"

namespace tikra::text {

struct SearchEntry {
  std::string title;
  std::vector<std::string> keywords;
  std::string context;
  std::string text;
};

struct SearchOptions {
  bool fuzzy = false;
  std::size_t limit = 8;
  int bonus = 0;
};

struct SearchHit {
  std::size_t index = 0;  // the entry's position in the given list
  int score = 0;
  Segments title;
  Segments snippet;
  std::optional<Segments> keyword;
};

std::vector<SearchHit> search(std::span<const SearchEntry> entries, std::string_view query,
                              const SearchOptions& options = {});

}  // namespace tikra::text
