// Folding for the shared search: what a search compares instead of the raw texts.
//
// A text is read as code points and each one folds on its own: decomposed (NFD), its combining
// marks dropped, lower-cased. A character that still is more than one character keeps the first
// of them; one that is nothing but marks becomes a space. So "Ärger" folds to "arger" and "Œ" to
// "œ", while "ß" stays "ß" (it never becomes two letters).
//
// Every count in the search is in code points, not in UTF-16 units as JavaScript's `length`
// would give. The page receives only finished segments of text, never positions, so no index
// has to agree with the page's; counting code points means a cut or a fold never splits a
// surrogate pair, and an emoji is one character to the edit distance, as it is to the reader.
// Invalid UTF-8 bytes read as U+FFFD.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tikra::text {

// One code point per character of the source text, same count and order.
struct FoldedText {
  std::u32string source;
  std::u32string folded;
};

FoldedText foldText(std::string_view utf8);

// The folded query split at white space, commas, semicolons and slashes; empty pieces dropped.
std::vector<std::u32string> searchTerms(std::string_view query);

// A letter or a digit of any script; everything else separates words.
bool isWordCharacter(char32_t c);

std::string toUtf8(std::u32string_view text);

// The folded text as UTF-8, appended to `out`: what a plain test for a folded piece of text
// compares (a list's search over thousands of notes).
void appendFolded(std::string& out, std::string_view utf8);

}  // namespace tikra::text
