#include "core/text/user_error_text.h"

#include <utility>

#include "core/text/text_catalog.h"

namespace tikra::text {

std::string userErrorText(const UserError& error, std::string_view language) {
  return t(language, error.key(), error.params());
}

std::function<std::string(const UserError&)> userErrorLocalizer(
    std::function<std::string()> currentLanguage) {
  return [currentLanguage = std::move(currentLanguage)](const UserError& error) {
    return userErrorText(error, currentLanguage());
  };
}

}  // namespace tikra::text
