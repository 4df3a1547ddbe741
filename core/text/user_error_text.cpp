#include "core/text/user_error_text.h"

#include <utility>

#include "core/text/text_catalog.h"

namespace tikra::text {

std::string userErrorText(const UserError& error, std::string_view language) {
  const auto field = error.params().find("field");
  if (field == error.params().end() || !field->is_string()) {
    return t(language, error.key(), error.params());
  }
  auto params = error.params();
  params["field"] = t(language, "errors.fields." + field->get<std::string>());
  return t(language, error.key(), params);
}

std::function<std::string(const UserError&)> userErrorLocalizer(
    std::function<std::string()> currentLanguage) {
  return [currentLanguage = std::move(currentLanguage)](const UserError& error) {
    return userErrorText(error, currentLanguage());
  };
}

}  // namespace tikra::text
