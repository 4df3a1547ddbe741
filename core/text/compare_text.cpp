/*
 * Compares two UTF-8 texts with an ICU collator of the language's own locale, kept one per thread
 * by icuPerThread.
 */
#include "core/text/compare_text.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <stdexcept>
#include <string>

#include "core/text/icu_per_thread.h"

namespace tikra::text {

namespace {

// The collator is created once per thread and language and reused on later calls.
icu::Collator& collatorFor(std::string_view language) {
  return icuPerThread<icu::Collator>(language, [](const icu::Locale& locale, UErrorCode& status) {
    return icu::Collator::createInstance(locale, status);
  });
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

int compareText(std::string_view language, std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU returns less, equal or greater as -1, 0 or 1, which passes through as the int result.
  const auto result = collatorFor(language).compare(unicode(a), unicode(b), status);
  // Throwing here means a caller never receives a result from a failed comparison.
  if (U_FAILURE(status)) throw std::runtime_error("texts could not be compared");
  return static_cast<int>(result);
}

}  // namespace tikra::text
