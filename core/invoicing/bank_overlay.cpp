/*
 * Builds the company JSON that a document shows: the stored snapshot, with the current bank, IBAN
 * and BIC laid over it where they are not blank. The current currency is filled in only when the
 * snapshot lacks one; a snapshot that is not an object starts empty.
 */
#include "core/invoicing/bank_overlay.h"

#include "core/model/enums.h"
#include "core/util/js.h"

namespace tikra::invoicing {
namespace {

void layOver(model::Json& company, const char* name, const std::string& current) {
  if (!js::isBlank(current)) company[name] = current;
}

bool lacks(const model::Json& company, const char* name) {
  const auto found = company.find(name);
  // A value that is not a string counts as missing and gets replaced.
  return found == company.end() || !found->is_string() || js::isBlank(found->get<std::string>());
}

}  // namespace

model::Json documentCompany(const model::Json& snapshot, const model::Company& current) {
  auto company = snapshot.is_object() ? snapshot : model::Json::object();
  layOver(company, "bank", current.bank);
  layOver(company, "iban", current.iban);
  layOver(company, "bic", current.bic);
  if (lacks(company, "currency"))
    company["currency"] = std::string(model::toString(current.currency));
  return company;
}

}  // namespace tikra::invoicing
