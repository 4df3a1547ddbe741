// Names are compared for duplicates case-insensitively with German lower-casing (so "STRASSE"
// and "straße" stay different, but "Ä" and "ä" match), the way the stored data was checked
// before. Callers compare keys of names that are already trimmed.
#pragma once

#include <string>
#include <string_view>

namespace tikra::masterdata {

std::string nameKey(std::string_view name);
bool sameName(std::string_view a, std::string_view b);

}  // namespace tikra::masterdata
