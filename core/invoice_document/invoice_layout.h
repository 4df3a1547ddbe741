// The A4 invoice document, laid out as a display list, in the order it is built: sender header,
// address and meta block, title and introduction, positions, the entry details (or, above the
// inline item limit, a service summary with the details on timesheet pages of 22 and then 28
// items), the totals (on a page of their own when a table ran on or they would not fit), the
// timesheet pages, and the footer on every page. Texts come from the `invoiceDocument` texts of
// `language`; amounts are shown in the company's currency.
#pragma once

#include <string>
#include <string_view>

#include "core/invoice_document/display_list.h"
#include "core/invoice_document/document_input.h"

namespace tikra::invoice_document {

DisplayList layoutInvoice(const DocumentInput& invoice, std::string_view language);

// "Invoice-<number>.pdf" in the language.
std::string invoiceFileName(const std::string& number, std::string_view language);

}  // namespace tikra::invoice_document
