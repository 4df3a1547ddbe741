// An issued invoice as the workspace holds it: the normalised record as the compact text the
// document stores it in (JavaScript's printing, see core/util/json_writer.h), with the members
// the rest of the program looks invoices up by held apart: the id and number, and the summary
// that lists and the number ranges read of every invoice (parsing thousands of records for a
// project's few would cost seconds). An invoice is written once
// and read by few features, and a workspace holds thousands: as text it takes a third of the
// memory the same record takes as a JSON tree, is written out as it is, and loads faster.
// Invariant: `id` and `number` are the record's string members of those names.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tikra::model {

class InvoiceRecord {
 public:
  using Json = nlohmann::ordered_json;

  // Members read as the invoice's full reader reads them: a missing or mistyped one gives 0 or "".
  struct Summary {
    std::string projectId;
    std::int64_t issueDate = 0;
    std::int64_t createdAt = 0;
    std::int64_t seq = 0;
    std::string prefix;  // company.invoiceNumberPrefix when the invoice was made
    // What statistics read of every invoice; the customer as the invoice's copy of it names it.
    std::string projectName;
    std::optional<std::string> customerId;
    std::optional<std::string> customerName;
    double netTotal = 0;
    bool canceled = false;  // status "canceled"
  };

  // `record` is an object with string members `id` and `number`; throws std::invalid_argument
  // otherwise.
  explicit InvoiceRecord(const Json& record);

  const std::string& id() const { return id_; }
  const std::string& number() const { return number_; }
  const std::string& text() const { return text_; }
  const Summary& summary() const { return summary_; }
  // The whole record, read back from its text.
  Json json() const;

  friend bool operator==(const InvoiceRecord& a, const InvoiceRecord& b) {
    return a.text_ == b.text_;
  }

 private:
  std::string id_;
  std::string number_;
  std::string text_;
  Summary summary_;
};

}  // namespace tikra::model
