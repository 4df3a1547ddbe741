// Invoice records for the document tests, shaped as a stored invoice: a small one to change
// field by field, and line items to add in any number.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "core/invoice_document/display_list.h"
#include "core/invoice_document/document_input.h"
#include "core/invoice_document/invoice_layout.h"
#include "core/model/state.h"

namespace tikra::testing {

// 2026-03-02 09:00 UTC and one day.
inline constexpr std::int64_t kInvoiceDay = 1772442000000;
inline constexpr std::int64_t kOneDay = 86400000;

inline model::Json invoiceLine(int index, const std::string& description,
                               std::int64_t durationMs = 5400000) {
  return {{"entryId", "entry-" + std::to_string(index)},
          {"date", kInvoiceDay + index * kOneDay},
          {"activityId", "activity-1"},
          {"activityName", "Development"},
          {"description", description},
          {"durationMs", durationMs},
          {"hours", static_cast<double>(durationMs) / 3600000}};
}

// An issued invoice RE-0042 for "Acme GmbH" with `lines` line items "Task 1", "Task 2", … of
// 1.5 h each, at 80 per hour and 19 % VAT, positions regrouped from the items.
inline model::Json invoiceRecord(int lines = 3) {
  model::Json items = model::Json::array();
  for (int i = 1; i <= lines; ++i) items.push_back(invoiceLine(i, "Task " + std::to_string(i)));
  const auto captured = static_cast<std::int64_t>(lines) * 5400000;
  const auto net = 1.5 * 80 * lines;
  return {{"id", "invoice-1-abc"},
          {"number", "RE-0042"},
          {"projectId", "project-1"},
          {"projectName", "Website"},
          {"issueDate", kInvoiceDay + 40 * kOneDay},
          {"serviceFrom", kInvoiceDay + kOneDay},
          {"serviceTo", kInvoiceDay + lines * kOneDay},
          {"hourlyRate", 80},
          {"smallBusiness", false},
          {"vatRate", 19},
          {"roundingMode", "nearest"},
          {"totalDurationMs", captured},
          {"billableMs", captured},
          {"netTotal", net},
          {"vatAmount", std::round(net * 19) / 100},
          {"grossTotal", net + std::round(net * 19) / 100},
          {"status", "issued"},
          {"paymentTermDays", 14},
          {"invoiceInlineItemLimit", 8},
          {"company",
           {{"name", "Muster Consulting"},
            {"address", "Hauptstraße 1\n10115 Berlin"},
            {"email", "mail@muster.example"},
            {"phone", "030 123456"},
            {"vatId", "DE123456789"},
            {"iban", "DE02120300000000202051"},
            {"bic", "BYLADEM1001"},
            {"bank", "Musterbank"},
            {"currency", "EUR"}}},
          {"customer",
           {{"id", "customer-1"}, {"name", "Acme GmbH"}, {"address", "Weg 2\n80331 München"}}},
          {"lineItems", items},
          {"activityGroups", model::Json::array()}};
}

inline invoice_document::DisplayList invoiceLayout(const model::Json& record,
                                                   const std::string& language = "en") {
  return invoice_document::layoutInvoice(
      invoice_document::documentInput(record, nullptr, "No activity"), language);
}

// Every text run of a page joined by new lines, in drawing order.
inline std::string pageText(const invoice_document::Page& page) {
  std::string text;
  for (const auto& item : page.items) {
    if (const auto* run = std::get_if<invoice_document::TextRun>(&item)) text += run->text + "\n";
  }
  return text;
}

}  // namespace tikra::testing
