// Operations on customers, under the contract of core/masterdata/context.h. Invoices keep their
// own frozen copy of a customer, so changing or removing one never touches them.
#pragma once

#include <string_view>

#include "core/masterdata/context.h"

namespace tikra::masterdata {

// `fields`: {name, address, email, number}; name, email and number are trimmed, the address is
// kept as given (multi-line). errors.customerNameRequired.
Outcome<model::Customer> addCustomer(Context& ctx, const model::Json& fields);

// Applies only the string members among name, address, email and number, trimmed as above.
// errors.customerNotFound, errors.customerNameRequired.
Outcome<model::Customer> updateCustomer(Context& ctx, std::string_view id,
                                        const model::Json& changes);

// Removes the customer; its projects stay, without customer. errors.customerNotFound.
Outcome<model::Customer> deleteCustomer(Context& ctx, std::string_view id);

}  // namespace tikra::masterdata
