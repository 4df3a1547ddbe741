// The invoices of a generated workspace. Each freezes the billable entries of one project in one
// month, as creating an invoice would: copies of the company and customer, one line item per
// entry, priced positions per activity, quarter-hour rounding, 19 % VAT. Its entries become
// invoiced (a cancelled invoice releases them again). Months are picked evenly across the
// years, leaving the last two open; numbers run RE-0001, RE-0002, … in order of issue.
#pragma once

#include "bench/seeded_random.h"
#include "core/model/state.h"

namespace tikra::bench {

struct InvoiceInputs {
  model::Json& entries;  // chronological; billed ones are marked
  const model::Json& projects;
  const model::Json& activities;
  const model::Json& customers;
  const model::Json& company;
};

struct GeneratedInvoices {
  model::Json invoices = model::Json::array();
  // invoice id → the dunning plugin's record of a paid invoice
  model::Json paymentRecords = model::Json::object();
};

GeneratedInvoices generateInvoices(const InvoiceInputs& inputs, int count, SeededRandom& random);

}  // namespace tikra::bench
