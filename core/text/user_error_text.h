// The user-facing text of a refused core operation: its `errors.*` key (or, for a refusal keyed
// by a code such as "workspace-not-found", `errors.workspaceNotFound`), with its placeholder
// values, in the user's language; a `field` param shows as the label errors.fields.<field>.
// `userErrorLocalizer` has the shape the bridge dispatcher takes
// (`Dispatcher::setLocalizer`); it asks for the language on every refusal, so a language switch
// applies to the next message without re-installing anything.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/util/user_error.h"

namespace tikra::text {

std::string userErrorText(const UserError& error, std::string_view language);

std::function<std::string(const UserError&)> userErrorLocalizer(
    std::function<std::string()> currentLanguage);

}  // namespace tikra::text
