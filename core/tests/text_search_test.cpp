// The shared search: folding, the score of each rule, fuzzy matching, order and limit, and what
// a hit shows.
#include <gtest/gtest.h>

#include "core/text/search.h"
#include "core/text/search_score.h"

namespace tikra::text {
namespace {

// The fields go in order: title, keywords, context, then body text.
SearchEntry entry(std::string title, std::vector<std::string> keywords = {},
                  std::string context = {}, std::string text = {}) {
  return {std::move(title), std::move(keywords), std::move(context), std::move(text)};
}

// The score of a single entry, or 0 when it is no hit.
int scoreOf(const SearchEntry& e, std::string_view query, bool fuzzy = false) {
  // A one-element span scores a single entry without building a list.
  const auto hits = search(std::span(&e, 1), query, {.fuzzy = fuzzy});
  return hits.empty() ? 0 : hits.front().score;
}

// A plain result is one unmarked segment holding the whole text.
Segments plain(std::string text) {
  return {{std::move(text), false}};
}

// Each source character folds to exactly one character. "ß" is kept, "ẞ" lowers to "ß", a mark on
// its own becomes a space, a Hangul syllable keeps its first jamo, and an invalid byte becomes
// U+FFFD. This one-to-one mapping lets hits be marked in the original text.
TEST(TextSearchTest, FoldingKeepsOneCharacterPerCharacter) {
  const struct {
    std::string text;
    std::u32string folded;
  } cases[] = {
      {"Ärger", U"arger"},
      {"Straße STRAẞE", U"straße straße"},  // ß never becomes "ss"
      {"Œuvre", U"œuvre"},
      {"İstanbul", U"istanbul"},
      {"Crème brûlée", U"creme brulee"},
      {"a\u0301", U"a "},  // a mark on its own is nothing and becomes a space
      {"\u1112\u1161\u11ab \uD55C", U"\u1112\u1161\u11ab \u1112"},  // Hangul keeps its first jamo
      {"Go 😀!", U"go 😀!"},
      {"a\xff"
       "b",
       U"a\uFFFDb"},
  };
  for (const auto& c : cases) {
    const auto folded = foldText(c.text);
    EXPECT_EQ(folded.folded, c.folded) << c.text;
    // The source map has one entry per folded character.
    EXPECT_EQ(folded.source.size(), folded.folded.size()) << c.text;
  }
  // Terms split on spaces, tabs, no-break spaces, commas, semicolons and slashes, and each term is
  // folded.
  EXPECT_EQ(searchTerms(" Ärger,Büro;  a/b\tc\u00a0d "),
            (std::vector<std::u32string>{U"arger", U"buro", U"a", U"b", U"c", U"d"}));
  // Input made only of separators gives no terms.
  EXPECT_TRUE(searchTerms(" ,;/ ").empty());
}

// Title: whole-prefix 40, start of a later word 30, inside a word 20. A keyword scores 26, 18 or
// 10 on the same three levels. Context scores 6 and body text 5, or 3 inside a word. Every term
// must score, and the scores add up: 40 + 26 = 66.
TEST(TextSearchTest, EachRuleScoresItsLevel) {
  const auto settings = entry("Appearance", {"dark mode", "theme"}, "General settings",
                              "Choose colours for the whole invoice layout");
  const struct {
    SearchEntry e;
    std::string query;
    int score;
  } cases[] = {
      {entry("Invoice settings"), "inv", 40},
      {entry("Monthly invoice"), "inv", 30},
      {entry("Reinvoice"), "inv", 20},
      {entry("Plan-b"), "b", 30},
      {entry("Plan 1b"), "b", 20},        // a digit before: not the start of a word
      {entry("Report2024"), "2024", 20},  // a letter before a digit run
      {entry("Report 2024"), "2024", 30},
      {entry("Q3"), "3", 20},
      {settings, "theme", 26},
      {settings, "mode", 18},
      {settings, "ark", 10},
      {settings, "general", 6},
      {settings, "colours", 5},
      {settings, "olo", 3},
      {settings, "ol", 0},                  // too short to be found inside a word of the text
      {settings, "appearance theme", 66},   // terms add up
      {settings, "appearance missing", 0},  // every term must score
      {entry("Ärger im Büro"), "ARGER", 40},
      {entry("Ärger im Büro"), "buro", 30},
      {entry("Straße"), "STRASSE", 0},
      {entry("STRAẞE"), "straße", 40},
      {entry("Œuvre complète"), "œuvre complete", 70},
      {entry("Report"), "", 0},
      {entry("Report"), " ; ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(scoreOf(c.e, c.query), c.score) << c.query;
}

// Fuzzy scores are lower: 14 in the title, 8 in keywords, 4 in context, 2 in the text. A term is
// compared against word prefixes of its own length, so "bugdet" meets "budget" within "Budgets".
TEST(TextSearchTest, FuzzyMatchesPrefixesWithinTheAllowedEdits) {
  const auto help = entry("Monthly report", {"statistics"}, "Analysis", "Budgets per customer");
  const struct {
    std::string query;
    int score;
  } cases[] = {
      {"reprot", 14},     // a swap of two neighbours is one edit
      {"montly", 14},     // a missing letter
      {"statsitics", 8},  // ten characters allow two edits
      {"analysys", 4},
      {"bugdet", 2},  // against the prefix "budget" of "Budgets"
      {"rpt", 0},     // below four characters nothing is fuzzy
      {"reprto", 0},  // two edits for six characters is too many
      {"monthly rpeort", 40 + 14},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scoreOf(help, c.query, true), c.score) << c.query;
    // None of these queries matches exactly, so each must score 0 when fuzzy matching is off.
    EXPECT_EQ(scoreOf(help, c.query, false), 0) << c.query << " scores only when fuzzy";
  }
  // Restricted transposition: turning "ca" into "abc" would need a swap and then an insert into
  // the swapped pair, so it costs 3 rather than 2.
  EXPECT_EQ(editDistance(U"ca", U"abc"), 3u) << "no substring is edited twice";
  EXPECT_EQ(editDistance(U"kitten", U"sitting"), 3u);
}

// The marked part is the matched prefix in the original casing, "Invoice", not the folded query.
TEST(TextSearchTest, FuzzyMarksTheMatchedPrefix) {
  const auto e = entry("Invoices and credits");
  const auto hits = search(std::span(&e, 1), "invoce", {.fuzzy = true});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].title, (Segments{{"Invoice", true}, {"s and credits", false}}));
}

// Entry 6 matches in its title (40) and entry 3 in a keyword (26). The rest match only their text
// (5) and keep their given order. The default limit cuts the list at eight, dropping entries 8 and
// 9.
TEST(TextSearchTest, HitsComeByScoreThenGivenOrderUpToTheLimit) {
  std::vector<SearchEntry> entries;
  for (int i = 0; i < 10; ++i) entries.push_back(entry("Note " + std::to_string(i), {}, {}, "tax"));
  entries[6].title = "Tax";
  entries[3].keywords = {"tax"};
  const auto indexes = [](const std::vector<SearchHit>& hits) {
    std::vector<std::size_t> out;
    for (const auto& hit : hits) out.push_back(hit.index);
    return out;
  };
  const auto hits = search(entries, "tax");
  EXPECT_EQ(indexes(hits), (std::vector<std::size_t>{6, 3, 0, 1, 2, 4, 5, 7}));
  EXPECT_EQ(hits[0].score, 40);
  EXPECT_EQ(hits[1].score, 26);
  EXPECT_EQ(hits[2].score, 5);
  // The bonus is added to every hit's score, so it changes no order: 40 + 4 = 44.
  EXPECT_EQ(indexes(search(entries, "tax", {.limit = 3, .bonus = 4})),
            (std::vector<std::size_t>{6, 3, 0}));
  EXPECT_EQ(search(entries, "tax", {.bonus = 4})[0].score, 44);
  // A limit of 0 gives no hits at all, not an unlimited list.
  EXPECT_TRUE(search(entries, "tax", {.limit = 0}).empty());
}

// Each matched term is marked in the title and snippet. An empty text gives an empty snippet. The
// keyword is shown in the third row, where neither title nor text holds "dark", but not in the
// fourth. A long text is cut at word boundaries around the first occurrence, with "…" wherever it
// is cut.
TEST(TextSearchTest, HitsShowMarkedTitleSnippetAndKeyword) {
  const std::string longText =
      "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november "
      "oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu alpha bravo "
      "charlie delta echo foxtrot golf";
  const struct {
    SearchEntry e;
    std::string query;
    Segments title;
    Segments snippet;
    std::optional<Segments> keyword;
  } cases[] = {
      {entry("Dark mode and theme"),
       "MODE dark",
       {{"Dark", true}, {" ", false}, {"mode", true}, {" and theme", false}},
       {},
       std::nullopt},
      {entry("Ärger", {}, {}, "Kein Ärger mehr"),
       "ärg",
       {{"Ärg", true}, {"er", false}},
       {{"Kein ", false}, {"Ärg", true}, {"er mehr", false}},
       std::nullopt},
      {entry("Appearance", {"night", "dark mode"}, {}, "Colours of the app"), "dark",
       plain("Appearance"), plain("Colours of the app"),
       Segments{{"dark", true}, {" mode", false}}},
      {entry("Appearance", {"dark mode"}, {}, "Choose dark colours"),
       "dark app",
       {{"App", true}, {"earance", false}},
       {{"Choose ", false}, {"dark", true}, {" colours", false}},
       std::nullopt},
      {entry("Radio", {}, {}, longText),
       "romeo",
       plain("Radio"),
       {{"… november oscar papa quebec ", false},
        {"romeo", true},
        {" sierra tango uniform victor whiskey xray yankee zulu alpha bravo charlie delta echo …",
         false}},
       std::nullopt},
      {entry("Radio", {}, {}, longText),
       "bravo",
       plain("Radio"),
       {{"alpha ", false},
        {"bravo", true},
        {" charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa "
         "quebec romeo sierra …",
         false}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    // Every row is expected to give exactly one hit, so the checks can read hits[0].
    const auto hits = search(std::span(&c.e, 1), c.query);
    ASSERT_EQ(hits.size(), 1u) << c.query;
    EXPECT_EQ(hits[0].title, c.title) << c.query;
    EXPECT_EQ(hits[0].snippet, c.snippet) << c.query;
    EXPECT_EQ(hits[0].keyword, c.keyword) << c.query;
  }
}

}  // namespace
}  // namespace tikra::text
