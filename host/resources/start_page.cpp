/*
 * Replaces the first html tag with a rebuilt one, dropping its other attributes; without "<html"
 * or a closing '>' after it, the page is returned unchanged.
 */
#include "host/resources/start_page.h"

namespace tikra::resources {

std::string personalizeStartPage(const std::string& html, const BootPreferences& preferences) {
  const auto start = html.find("<html");
  if (start == std::string::npos) return html;
  const auto end = html.find('>', start);
  if (end == std::string::npos) return html;
  const std::string lang = preferences.locale == "en" ? "en" : "de";
  std::string tag = "<html lang=\"" + lang + "\"";
  if (preferences.theme == "dark") tag += " class=\"dark\"";
  tag += ">";
  // For locale "en" and theme "dark", the tag becomes <html lang="en" class="dark">.
  return html.substr(0, start) + tag + html.substr(end + 1);
}

}  // namespace tikra::resources
