/*
 * Builds an InvoiceRecord from a JSON object: the id and number must be strings, the whole object
 * is kept as its compact text, and a Summary is read out once with lenient helpers that give 0, ""
 * or std::nullopt for missing or mistyped members. json() parses the stored text again on each
 * call, so callers pay a full parse every time they ask for it.
 */
#include "core/model/invoice_record.h"

#include <cmath>
#include <stdexcept>

#include "core/util/json_writer.h"

namespace tikra::model {
namespace {

// Throws std::invalid_argument naming the member when it is missing or not a string; the returned
// reference points into record and lives only as long as record does.
const std::string& stringMember(const InvoiceRecord::Json& record, const char* name) {
  const auto found = record.find(name);
  if (found == record.end() || !found->is_string()) {
    throw std::invalid_argument(std::string("an invoice needs a string `") + name + "`");
  }
  return found->get_ref<const std::string&>();
}

std::string textOr(const InvoiceRecord::Json& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Unlike textOr, keeps absent apart from empty: a missing or non-string member gives std::nullopt,
// while "" stays an empty string.
std::optional<std::string> textOrNone(const InvoiceRecord::Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

double amountOr(const InvoiceRecord::Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_number()) return 0;
  const double value = found->get<double>();
  // Non-finite numbers give 0, as missing ones do, so netTotal is always finite.
  return std::isfinite(value) ? value : 0;
}

std::int64_t wholeOr(const InvoiceRecord::Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_number()) return 0;
  const double value = found->get<double>();
  // Rounds to the nearest whole number with halves away from zero: 1.5 gives 2 and -2.5 gives -3.
  return std::isfinite(value) ? static_cast<std::int64_t>(std::llround(value)) : 0;
}

InvoiceRecord::Summary summaryOf(const InvoiceRecord::Json& record) {
  InvoiceRecord::Summary summary;
  summary.projectId = textOr(record, "projectId");
  summary.issueDate = wholeOr(record, "issueDate");
  summary.createdAt = wholeOr(record, "createdAt");
  summary.seq = wholeOr(record, "seq");
  const auto company = record.find("company");
  if (company != record.end() && company->is_object()) {
    summary.prefix = textOr(*company, "invoiceNumberPrefix");
  }
  summary.projectName = textOr(record, "projectName");
  const auto customer = record.find("customer");
  if (customer != record.end() && customer->is_object()) {
    summary.customerId = textOrNone(*customer, "id");
    summary.customerName = textOrNone(*customer, "name");
  }
  summary.netTotal = amountOr(record, "netTotal");
  summary.canceled = textOr(record, "status") == "canceled";
  return summary;
}

}  // namespace

// Members initialise in declaration order, so a missing id or number throws before the record is
// turned into text or summarised.
InvoiceRecord::InvoiceRecord(const Json& record)
    : id_(stringMember(record, "id")),
      number_(stringMember(record, "number")),
      text_(toJsonText(record)),
      summary_(summaryOf(record)) {}

InvoiceRecord::Json InvoiceRecord::json() const {
  return Json::parse(text_);
}

}  // namespace tikra::model
