#include "core/text/default_names.h"

#include "core/text/text_catalog.h"

namespace tikra::text {

model::DefaultNames defaultNames(std::string_view language) {
  return {.unnamedCustomer = t(language, "defaults.unnamedCustomer"),
          .unnamedProject = t(language, "defaults.unnamedProject"),
          .unnamedActivity = t(language, "defaults.unnamedActivity")};
}

}  // namespace tikra::text
