#include "core/text/compare_text.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/text/languages.h"

namespace tikra::text {

namespace {

// One collator per language and thread: ICU collators must not be shared between threads.
icu::Collator& collatorFor(std::string_view language) {
  thread_local std::map<std::string_view, std::unique_ptr<icu::Collator>> collators;
  const auto locale = ownLocale(language);
  auto& slot = collators[locale];
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    const auto icuLocale = icu::Locale::forLanguageTag(std::string(locale), status);
    slot.reset(icu::Collator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !slot)
      throw std::runtime_error("no collator for " + std::string(locale));
  }
  return *slot;
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

int compareText(std::string_view language, std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  const auto result = collatorFor(language).compare(unicode(a), unicode(b), status);
  if (U_FAILURE(status)) throw std::runtime_error("texts could not be compared");
  return static_cast<int>(result);
}

}  // namespace tikra::text
