// The file name under which a damaged value's raw text is offered to the user:
// "tikranext-raw-<key>-<YYYY-MM-DD>.json". The key part keeps only [A-Za-z0-9._-] (anything else
// becomes "_") and at most 120 characters of the key, so no stored key can steer the name.
#pragma once

#include <string>
#include <string_view>

namespace tikra::host {

std::string rawDownloadName(std::string_view key, std::string_view date);

}  // namespace tikra::host
