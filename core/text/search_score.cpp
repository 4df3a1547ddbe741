/*
 * Scores one folded term against one folded entry. exactScore checks title, keywords, context and
 * text in a fixed order and returns the first rule that holds. fuzzyMatch, used by search only
 * when that gives 0, walks the words of the same fields and accepts the first word with a prefix
 * close enough by editDistance under the allowedEdits limit. findWordStart and words both rely on
 * isWordCharacter to draw word boundaries.
 */
#include "core/text/search_score.h"

#include <algorithm>
#include <set>

namespace tikra::text {

namespace {

constexpr auto npos = std::u32string_view::npos;

bool contains(std::u32string_view haystack, std::u32string_view needle) {
  return haystack.find(needle) != npos;
}

bool startsWord(std::u32string_view haystack, std::u32string_view needle) {
  return findWordStart(haystack, needle) != npos;
}

int keywordScore(std::u32string_view term, const FoldedEntry& entry) {
  int best = 0;
  for (const auto& keyword : entry.keywords) {
    const std::u32string_view folded = keyword.folded;
    // An equal keyword wins at once. Otherwise the best score over all keywords is kept, so a
    // later word-start match beats an earlier contains.
    if (folded == term) return 26;
    if (startsWord(folded, term)) {
      best = std::max(best, 18);
    } else if (contains(folded, term)) {
      best = std::max(best, 10);
    }
  }
  return best;
}

std::vector<std::u32string_view> words(std::u32string_view text) {
  std::vector<std::u32string_view> out;
  std::size_t start = 0;
  // Running i up to size flushes the last word. Each non-word character closes the current run,
  // and empty runs between separators are skipped.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && isWordCharacter(text[i])) continue;
    if (i > start) out.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return out;
}

// The prefix of `word` closest to `term` within `allowed` edits; among equally close ones the
// prefix whose length is nearest the term's, then the shorter, so the mark covers what was typed.
std::optional<std::u32string_view> closestPrefix(std::u32string_view term, std::u32string_view word,
                                                 std::size_t allowed) {
  std::optional<std::u32string_view> best;
  // Starting above the limit means only a prefix within the allowed edits can be chosen; if none
  // qualifies, best stays empty.
  std::size_t bestDistance = allowed + 1;
  std::size_t bestGap = 0;
  // Example: "helo" (4 characters, 1 edit) against "hello" tries "hel", "hell" and "hello", all at
  // distance 1; "hell" has gap 0 and wins. With 0 edits only the prefix of the term's own length
  // is tried.
  const std::size_t shortest = term.size() > allowed ? term.size() - allowed : 1;
  const std::size_t longest = std::min(word.size(), term.size() + allowed);
  for (std::size_t length = std::max<std::size_t>(shortest, 1); length <= longest; ++length) {
    const auto prefix = word.substr(0, length);
    const auto distance = editDistance(term, prefix);
    const auto gap = length > term.size() ? length - term.size() : term.size() - length;
    // Strict comparisons keep the shorter of two prefixes equal in distance and gap.
    if (distance < bestDistance || (distance == bestDistance && gap < bestGap)) {
      best = prefix;
      bestDistance = distance;
      bestGap = gap;
    }
  }
  return best;
}

}  // namespace

std::size_t findWordStart(std::u32string_view haystack, std::u32string_view needle,
                          std::size_t from) {
  if (needle.empty()) return npos;
  for (auto at = haystack.find(needle, from); at != npos; at = haystack.find(needle, at + 1)) {
    // An occurrence counts only at the start of the text or after a character that is neither
    // letter nor digit; after a rejected occurrence, the next search starts one position later.
    if (at == 0 || !isWordCharacter(haystack[at - 1])) return at;
  }
  return npos;
}

int exactScore(std::u32string_view term, const FoldedEntry& entry) {
  const std::u32string_view title = entry.title.folded;
  if (title.starts_with(term)) return 40;
  if (startsWord(title, term)) return 30;
  if (contains(title, term)) return 20;
  if (const int keyword = keywordScore(term, entry); keyword > 0) return keyword;
  if (contains(entry.context.folded, term)) return 6;
  const std::u32string_view text = entry.text.folded;
  if (startsWord(text, term)) return 5;
  if (term.size() >= 3 && contains(text, term)) return 3;
  return 0;
}

std::optional<FuzzyMatch> fuzzyMatch(std::u32string_view term, const FoldedEntry& entry) {
  const auto allowed = allowedEdits(term.size());
  std::set<std::u32string_view> tried;
  const auto search = [&](const FoldedText& field, int score) -> std::optional<FuzzyMatch> {
    for (const auto word : words(field.folded)) {
      // tried is shared across fields, so a word already rejected in the title is not compared
      // again in keywords, context or text.
      if (!tried.insert(word).second) continue;
      if (const auto prefix = closestPrefix(term, word, allowed))
        return FuzzyMatch{score, std::u32string(*prefix)};
    }
    return std::nullopt;
  };
  if (auto found = search(entry.title, 14)) return found;
  for (const auto& keyword : entry.keywords) {
    if (auto found = search(keyword, 8)) return found;
  }
  if (auto found = search(entry.context, 4)) return found;
  return search(entry.text, 2);
}

std::size_t allowedEdits(std::size_t termLength) {
  if (termLength < 4) return 0;
  return termLength <= 7 ? 1 : 2;
}

std::size_t editDistance(std::u32string_view a, std::u32string_view b) {
  const std::size_t columns = b.size() + 1;
  // The full (|a|+1)×(|b|+1) table is kept because the swap step reads two rows back. Example:
  // "ab" against "ba" gives 2 without that step and 1 with it.
  std::vector<std::size_t> d((a.size() + 1) * columns);
  const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * columns + j]; };
  for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
    }
  }
  return at(a.size(), b.size());
}

}  // namespace tikra::text
