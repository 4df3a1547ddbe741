// Running numbers inside an invoice number range (a prefix). The next free number of a prefix
// never goes below one more than any number already used with it, canceled invoices included,
// so a number is never issued twice while an invoice carrying it exists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/invoice_record.h"

namespace tikra::model {

// The digits after `prefix` as a number, or 0 when `number` does not start with the prefix or
// the rest is empty or not all digits. Capped at 2^53, JavaScript's largest exact integer.
std::int64_t invoiceSequenceOf(std::string_view number, std::string_view prefix);

// 1 + the highest running number of `prefix` among the stored invoices' numbers.
std::int64_t nextFreeInvoiceNumber(const std::vector<InvoiceRecord>& invoices,
                                   std::string_view prefix);

// `prefix` followed by `seq` padded with zeros to at least 4 digits; longer ones are not cut
// (2026- and 7 give 2026-0007, 12345 gives 2026-12345).
std::string formatInvoiceNumber(std::string_view prefix, std::int64_t seq);

}  // namespace tikra::model
