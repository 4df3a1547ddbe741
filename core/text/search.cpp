/*
 * Runs a query over a list of entries. The query splits into folded terms, then each entry is
 * folded and scored term by term, and only entries where every term scores become hits. Hits are
 * ordered by score and cut to the limit before display builds their marked title, snippet and
 * optional keyword, so segment work is done only for the hits returned.
 */
#include "core/text/search.h"

#include <algorithm>

#include "core/text/search_score.h"

namespace tikra::text {

namespace {

FoldedEntry foldEntry(const SearchEntry& entry) {
  FoldedEntry folded{foldText(entry.title), {}, foldText(entry.context), foldText(entry.text)};
  folded.keywords.reserve(entry.keywords.size());
  for (const auto& keyword : entry.keywords) folded.keywords.push_back(foldText(keyword));
  return folded;
}

struct Scored {
  std::size_t index = 0;
  int score = 0;
  FoldedEntry entry;
  // One list per term: what marks it.
  std::vector<std::vector<Needle>> needles;
};

// The entry's score and needles, or nullopt when a term scores 0.
std::optional<Scored> scoreEntry(std::size_t index, const SearchEntry& entry,
                                 std::span<const std::u32string> terms,
                                 const SearchOptions& options) {
  // The score starts at the bonus, so the bonus shifts every hit of one search equally and leaves
  // their order unchanged.
  Scored scored{index, options.bonus, foldEntry(entry), {}};
  for (const auto& term : terms) {
    // The term itself is always a needle that marks it anywhere; a fuzzy prefix is added only as a
    // word-start needle.
    std::vector<Needle> needles{{term, false}};
    int score = exactScore(term, scored.entry);
    if (score == 0 && options.fuzzy) {
      if (auto fuzzy = fuzzyMatch(term, scored.entry)) {
        score = fuzzy->score;
        needles.push_back({std::move(fuzzy->prefix), true});
      }
    }
    // One term without a match drops the whole entry, so terms combine as "and".
    if (score == 0) return std::nullopt;
    scored.score += score;
    scored.needles.push_back(std::move(needles));
  }
  return scored;
}

bool foundIn(const FoldedText& text, const std::vector<Needle>& needles) {
  return !matchRanges(text, needles).empty();
}

std::optional<Segments> keywordShown(const Scored& scored, std::span<const Needle> all) {
  const bool allShown = std::all_of(
      scored.needles.begin(), scored.needles.end(), [&](const std::vector<Needle>& needles) {
        return foundIn(scored.entry.title, needles) || foundIn(scored.entry.text, needles);
      });
  // A keyword is shown only when title and text together miss some term. It is the first keyword
  // that any needle marks, which need not hold the missing term.
  if (allShown) return std::nullopt;
  for (const auto& keyword : scored.entry.keywords) {
    if (!matchRanges(keyword, all).empty()) return markedSegments(keyword, all);
  }
  return std::nullopt;
}

SearchHit display(const Scored& scored) {
  std::vector<Needle> all;
  for (const auto& needles : scored.needles) all.insert(all.end(), needles.begin(), needles.end());
  return SearchHit{scored.index, scored.score, markedSegments(scored.entry.title, all),
                   snippetSegments(scored.entry.text, all), keywordShown(scored, all)};
}

}  // namespace

std::vector<SearchHit> search(std::span<const SearchEntry> entries, std::string_view query,
                              const SearchOptions& options) {
  const auto terms = searchTerms(query);
  if (terms.empty() || options.limit == 0) return {};
  std::vector<Scored> hits;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (auto scored = scoreEntry(i, entries[i], terms, options)) hits.push_back(std::move(*scored));
  }
  // stable_sort keeps entries with equal scores in their input order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Scored& a, const Scored& b) { return a.score > b.score; });
  if (hits.size() > options.limit) hits.resize(options.limit);
  std::vector<SearchHit> out;
  out.reserve(hits.size());
  for (const auto& scored : hits) out.push_back(display(scored));
  return out;
}

}  // namespace tikra::text
