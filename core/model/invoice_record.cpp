#include "core/model/invoice_record.h"

#include <stdexcept>

#include "core/util/json_writer.h"

namespace tikra::model {
namespace {

const std::string& stringMember(const InvoiceRecord::Json& record, const char* name) {
  const auto found = record.find(name);
  if (found == record.end() || !found->is_string()) {
    throw std::invalid_argument(std::string("an invoice needs a string `") + name + "`");
  }
  return found->get_ref<const std::string&>();
}

}  // namespace

InvoiceRecord::InvoiceRecord(const Json& record)
    : id_(stringMember(record, "id")),
      number_(stringMember(record, "number")),
      text_(toJsonText(record)) {}

InvoiceRecord::Json InvoiceRecord::json() const {
  return Json::parse(text_);
}

}  // namespace tikra::model
