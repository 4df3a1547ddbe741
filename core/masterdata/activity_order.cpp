#include "core/masterdata/activity_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <string>

namespace tikra::masterdata {
namespace {

icu::UnicodeString unicodeOf(const std::string& text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

}  // namespace

void sortActivities(std::vector<model::Activity>& activities, std::string_view language) {
  UErrorCode tagStatus = U_ZERO_ERROR;
  auto locale = icu::Locale::forLanguageTag(std::string(language), tagStatus);
  if (U_FAILURE(tagStatus)) locale = icu::Locale::getRoot();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !collator) {
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (!collator) return;
  std::stable_sort(activities.begin(), activities.end(),
                   [&](const model::Activity& a, const model::Activity& b) {
                     if (a.archived != b.archived) return !a.archived;
                     UErrorCode compareStatus = U_ZERO_ERROR;
                     return collator->compare(unicodeOf(a.name), unicodeOf(b.name),
                                              compareStatus) == UCOL_LESS;
                   });
}

}  // namespace tikra::masterdata
