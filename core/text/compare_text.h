// Ordering of names as people of a language expect it (ICU collation of the language's own
// locale, default strength): "Äpfel" sorts next to "Apfel" in German, not after "Zucker".
#pragma once

#include <string_view>

namespace tikra::text {

// Negative, zero or positive, as `a` sorts before, with or after `b`. Texts are UTF-8.
int compareText(std::string_view language, std::string_view a, std::string_view b);

}  // namespace tikra::text
