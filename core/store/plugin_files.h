// Rules for plugin files: small texts a plugin keeps per workspace, addressed by plugin id and
// a file name. Names match ^[\w.\-/]{1,200}$ (ASCII word characters, dot, hyphen, slash) and
// are never used as paths; texts are at most 5242880 bytes of UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace tikra::store {

inline constexpr std::size_t kMaxFileBytes = 5242880;
inline constexpr std::size_t kMaxFileNameLength = 200;

bool isValidFileName(std::string_view name);

// Refuses a bad plugin id or name ("file-name-invalid") as a UserError.
void checkFileAddress(std::string_view pluginId, std::string_view name);
// Refuses a text over the limit ("file-too-large") as a UserError.
void checkFileText(std::string_view text);

// Orders names as a locale-aware comparison of the root collation orders these characters:
// punctuation (_ - . /) before digits before letters, letters compared without case first and
// lower case before upper case only to break a tie.
bool fileNameLess(std::string_view a, std::string_view b);

}  // namespace tikra::store
