/*
 * Reads and writes running invoice numbers as a prefix followed by decimal digits, keeping every
 * computed value at or below 2^53.
 */
#include "core/model/invoice_number.h"

#include <algorithm>
#include <string>

namespace tikra::model {
namespace {

constexpr std::int64_t kMaxExactInteger = 9007199254740992;  // 2^53

}  // namespace

std::int64_t invoiceSequenceOf(std::string_view number, std::string_view prefix) {
  // An empty prefix matches every number, so then any all-digit number counts.
  if (!number.starts_with(prefix)) return 0;
  const std::string_view digits = number.substr(prefix.size());
  if (digits.empty()) return 0;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    // Clamping at each digit keeps value times ten far inside int64, so an overlong digit string
    // stops at 2^53 instead of overflowing.
    value = std::min(value * 10 + (c - '0'), kMaxExactInteger);
  }
  return value;
}

std::int64_t nextFreeInvoiceNumber(const std::vector<InvoiceRecord>& invoices,
                                   std::string_view prefix) {
  std::int64_t highest = 0;
  for (const auto& invoice : invoices) {
    highest = std::max(highest, invoiceSequenceOf(invoice.number(), prefix));
  }
  return std::min(highest + 1, kMaxExactInteger);
}

std::string formatInvoiceNumber(std::string_view prefix, std::int64_t seq) {
  std::string digits = std::to_string(seq);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return std::string(prefix) + digits;
}

}  // namespace tikra::model
