// The names that records with a blank name get when a document is normalised: the
// `defaults.unnamed*` texts of the interface language, so an imported customer without a name
// reads "Unbenannter Kunde" for a German user and "Unnamed customer" for an English one.
#pragma once

#include <string_view>

#include "core/model/normalize.h"

namespace tikra::text {

model::DefaultNames defaultNames(std::string_view language);

}  // namespace tikra::text
