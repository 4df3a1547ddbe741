// An issued invoice as the workspace holds it: the normalised record as the compact text the
// document stores it in (JavaScript's printing, see core/util/json_writer.h), with the two
// members the rest of the program looks invoices up by held apart. An invoice is written once
// and read by few features, and a workspace holds thousands: as text it takes a third of the
// memory the same record takes as a JSON tree, is written out as it is, and loads faster.
// Invariant: `id` and `number` are the record's string members of those names.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tikra::model {

class InvoiceRecord {
 public:
  using Json = nlohmann::ordered_json;

  // `record` is an object with string members `id` and `number`; throws std::invalid_argument
  // otherwise.
  explicit InvoiceRecord(const Json& record);

  const std::string& id() const { return id_; }
  const std::string& number() const { return number_; }
  const std::string& text() const { return text_; }
  // The whole record, read back from its text.
  Json json() const;

  friend bool operator==(const InvoiceRecord& a, const InvoiceRecord& b) {
    return a.text_ == b.text_;
  }

 private:
  std::string id_;
  std::string number_;
  std::string text_;
};

}  // namespace tikra::model
