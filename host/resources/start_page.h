// The start page is personalised before it is served: the stored language and theme are set on
// its <html> element, so the splash paints in the right language and colours before any script
// runs (inline scripts are pinned by hash in the page's security policy and stay unchanged).
#pragma once

#include <string>

namespace tikra::resources {

struct BootPreferences {
  std::string theme = "light";  // "light" | "dark"
  std::string locale = "de";    // the stored language code
};

// Replaces the first `<html …>` tag of `html` with one carrying `lang` and, for the dark theme,
// class "dark". Only "en" and "de" change the page language; anything else keeps German.
std::string personalizeStartPage(const std::string& html, const BootPreferences& preferences);

}  // namespace tikra::resources
