/*
 * Builds the company record from a JSON object, repairing each field rather than refusing it.
 * Texts are trimmed or kept as they are, numbers fall back to defaults or are bounded, and choices
 * fall back to a default value. A missing or non-object input yields a default-constructed
 * Company. Members outside the named list are carried along as extra.
 */
#include <algorithm>
#include <cmath>

#include "core/model/limits.h"
#include "core/model/normalize_parts.h"
#include "core/model/read_fields.h"
#include "core/util/js.h"

namespace tikra::model {
namespace detail {
namespace {

// Indexes into kCompanyNames and into splitMembers' known members, so the two lists must stay in
// the same order.
enum CompanyField {
  kName,
  kLogo,
  kAddress,
  kVatId,
  kEmail,
  kPhone,
  kIban,
  kBic,
  kBank,
  kSmallBusiness,
  kVatRate,
  kInvoiceNumberPrefix,
  kNextInvoiceNumber,
  kPaymentTermDays,
  kRoundingMode,
  kInvoiceInlineItemLimit,
  kCurrency,
  kCompanyFieldCount
};

constexpr std::array<std::string_view, kCompanyFieldCount> kCompanyNames{"name",
                                                                         "logo",
                                                                         "address",
                                                                         "vatId",
                                                                         "email",
                                                                         "phone",
                                                                         "iban",
                                                                         "bic",
                                                                         "bank",
                                                                         "smallBusiness",
                                                                         "vatRate",
                                                                         "invoiceNumberPrefix",
                                                                         "nextInvoiceNumber",
                                                                         "paymentTermDays",
                                                                         "roundingMode",
                                                                         "invoiceInlineItemLimit",
                                                                         "currency"};

template <typename J>
std::string takeLogo(J* value) {
  // A logo that fails the logo rule becomes an empty string, which reads as no logo.
  if (!isString(value) || !isAcceptedLogo(textOf(*value))) return {};
  return takeString(value);
}

std::int64_t readNextInvoiceNumber(const Json* value) {
  // A whole number ≥ 1, cut down like the numbering itself does (floor).
  const auto number = finiteNumber(value);
  // A value that is missing, not a number, or below 1 (0, -5, 0.5) gives 1.
  if (!number || *number < 1) return 1;
  // Example: 3.7 becomes 3. Anything above 2^53 is held at 9007199254740992, up to which a double
  // represents every whole number exactly.
  return static_cast<std::int64_t>(std::min(std::floor(*number), 9007199254740992.0));
}

}  // namespace

template <typename J>
Company takeCompany(J* value) {
  Company company;
  if (value == nullptr || !value->is_object()) return company;
  auto members = splitMembers(*value, kCompanyNames);
  auto& known = members.known;
  company.name = takeTrimmed(known[kName]);
  company.logo = takeLogo(known[kLogo]);
  // The address and the invoice number prefix are taken untrimmed, unlike the other texts.
  company.address = takeString(known[kAddress]);
  company.vatId = takeTrimmed(known[kVatId]);
  company.email = takeTrimmed(known[kEmail]);
  company.phone = takeTrimmed(known[kPhone]);
  company.iban = takeTrimmed(known[kIban]);
  company.bic = takeTrimmed(known[kBic]);
  company.bank = takeTrimmed(known[kBank]);
  company.smallBusiness = isTrue(known[kSmallBusiness]);
  // Only a value that is not a finite number takes 19; a stored 0 stays 0.
  company.vatRate = finiteNumber(known[kVatRate]).value_or(19);
  company.invoiceNumberPrefix = takeString(known[kInvoiceNumberPrefix]);
  company.nextInvoiceNumber = readNextInvoiceNumber(known[kNextInvoiceNumber]);
  // A term of 0 days is a real choice (no due date on the document), so only a value that is
  // missing or not a number takes the default.
  company.paymentTermDays =
      std::max<std::int64_t>(0, wholeNumber(known[kPaymentTermDays]).value_or(14));
  // Rounding mode and currency fall back to Nearest and Eur.
  company.roundingMode = readEnum(known[kRoundingMode], parseRoundingMode, RoundingMode::Nearest);
  // A missing value gives 8, and any value is held within 1 to 20: 0 becomes 1 and 50 becomes 20.
  company.invoiceInlineItemLimit = static_cast<int>(
      std::clamp<std::int64_t>(wholeNumber(known[kInvoiceInlineItemLimit]).value_or(8),
                               limits::kFewestInlineItems, limits::kMostInlineItems));
  company.currency = readEnum(known[kCurrency], parseCurrency, Currency::Eur);
  company.extra = std::move(members.extra);
  return company;
}

template Company takeCompany(Json* value);
template Company takeCompany(const Json* value);

}  // namespace detail

Company normalizeCompany(const Json* value) {
  return detail::takeCompany(value);
}

}  // namespace tikra::model
