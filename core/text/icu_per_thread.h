// One ICU object per language and thread, made on first use: ICU's collators and plural rules
// are not to be shared between threads, and making one costs more than using it. `make` gets
// the language's own locale and an ICU status; a failure to make one throws.
#pragma once

#include <unicode/locid.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/text/languages.h"

namespace tikra::text {

// Each call site (its `Make` type) keeps its own objects.
template <typename T, typename Make>
T& icuPerThread(std::string_view language, Make make) {
  thread_local std::map<std::string_view, std::unique_ptr<T>> made;
  const auto locale = ownLocale(language);
  auto& slot = made[locale];
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    const auto icuLocale = icu::Locale::forLanguageTag(std::string(locale), status);
    slot.reset(make(icuLocale, status));
    if (U_FAILURE(status) || !slot)
      throw std::runtime_error("no ICU data for " + std::string(locale));
  }
  return *slot;
}

}  // namespace tikra::text
