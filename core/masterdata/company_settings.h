// Saving the company data and the workspace settings: the changes are merged over the current
// values (member by member, as the settings form sends them) and the result is normalised, so
// what is kept is exactly what a reload would read back. A change normalisation would have to
// repair (a number out of range, an unknown choice, a text too long) is refused instead.
#pragma once

#include "core/masterdata/context.h"

namespace tikra::masterdata {

// Refuses a next invoice number that would reuse a number of the (new) prefix:
// errors.invoiceNumberTooLow with {min}.
Outcome<model::Company> saveCompany(Context& ctx, const model::Json& changes);

// Also refuses an earliest time of the time lists after the latest (errors.timeRangeInverted)
// and a workday shorter than 15 minutes (errors.workdayTooShort), which normalisation would
// replace with the defaults.
Outcome<model::Settings> saveSettings(Context& ctx, const model::Json& changes);

}  // namespace tikra::masterdata
