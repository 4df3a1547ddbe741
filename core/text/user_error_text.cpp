#include "core/text/user_error_text.h"

#include <cctype>
#include <utility>

#include "core/text/text_catalog.h"

namespace tikra::text {
namespace {

// Refusals of the store and of the workspace operations carry their code as the key
// ("workspace-not-found"), since the code is what a caller tells them apart by; their texts live
// in the `errors` group under the code written in camel case (`errors.workspaceNotFound`).
std::string textKeyOf(const std::string& key) {
  if (key.find('.') != std::string::npos) return key;
  std::string textKey = "errors.";
  bool upper = false;
  for (const char c : key) {
    if (c == '-') {
      upper = true;
      continue;
    }
    textKey += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return textKey;
}

}  // namespace

std::string userErrorText(const UserError& error, std::string_view language) {
  const auto key = textKeyOf(error.key());
  const auto field = error.params().find("field");
  if (field == error.params().end() || !field->is_string()) {
    return t(language, key, error.params());
  }
  auto params = error.params();
  params["field"] = t(language, "errors.fields." + field->get<std::string>());
  return t(language, key, params);
}

std::function<std::string(const UserError&)> userErrorLocalizer(
    std::function<std::string()> currentLanguage) {
  return [currentLanguage = std::move(currentLanguage)](const UserError& error) {
    return userErrorText(error, currentLanguage());
  };
}

}  // namespace tikra::text
