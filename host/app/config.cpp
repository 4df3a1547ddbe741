/*
 * Assembles the built-in configuration from the product constants and one fixed main window.
 */
#include "host/app/config.h"

#include "core/util/product.h"

namespace tikra::app {

// The main window opens centred at 1680 by 1000 and cannot shrink below 420 by 600.
BuiltInConfig buildConfig() {
  return BuiltInConfig{
      .name = std::string(kProductName),
      .version = std::string(kProductVersion),
      .applicationId = std::string(kApplicationId),
      .windows = {WindowDefinition{.label = "main",
                                   .url = "index.html",
                                   .title = "TikraNext",
                                   .width = 1680,
                                   .height = 1000,
                                   .minWidth = 420,
                                   .minHeight = 600,
                                   .center = true}},
  };
}

}  // namespace tikra::app
