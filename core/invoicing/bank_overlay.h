// The sender of an invoice's documents: the company copy frozen in the invoice, with the current
// company's bank, IBAN and BIC laid over it wherever the current value is not blank, so details
// corrected after the invoice was written reach its preview, its PDF and its e-invoice alike —
// every document of one invoice is made from this one function and names one account. The
// stored record is never changed. A copy without a currency (written before invoices kept one)
// takes the current currency; a copy with one keeps it, since its amounts are in that currency.
#pragma once

#include "core/model/state.h"

namespace tikra::invoicing {

// `snapshot`: the invoice's `company` member (anything but an object reads as empty).
model::Json documentCompany(const model::Json& snapshot, const model::Company& current);

}  // namespace tikra::invoicing
