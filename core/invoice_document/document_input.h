// What an invoice document shows, read from a stored invoice record (or a preview record) with
// the fallbacks a document needs: missing parts become empty, the inline item limit is 1..20
// (default 8), captured time falls back to the sum of the line items, billed time to the captured
// time rounded to quarter hours in the invoice's rounding mode, and the positions to the line
// items regrouped by activity when the record has none. This is the only place that knows the
// record's field names; the layout reads only this struct.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tikra::invoice_document {

struct DocumentParty {
  std::string name;
  std::vector<std::string> addressLines;  // non-empty, trimmed
  std::string email;
  std::string phone;
  std::string vatId;
  std::string number;  // the customer's number
  std::string bank;
  std::string iban;
  std::string bic;
  std::string logo;  // an image data URL or empty
  std::string currency;
};

struct DocumentLine {
  std::int64_t date = 0;
  std::string activityName;  // empty: no activity
  std::string description;   // as stored
  std::int64_t durationMs = 0;
};

struct DocumentPosition {
  std::string activityName;
  std::int64_t durationMs = 0;
  std::int64_t billableMs = 0;
  double hourlyRate = 0;
  double netAmount = 0;
};

struct DocumentInput {
  std::string number;
  bool preview = false;
  std::string projectName;
  std::int64_t issueDate = 0;
  std::int64_t serviceFrom = 0;
  std::int64_t serviceTo = 0;
  double hourlyRate = 0;
  bool smallBusiness = false;
  double vatRate = 0;
  bool roundUp = false;
  std::int64_t capturedMs = 0;
  std::int64_t billedMs = 0;
  double netTotal = 0;
  double vatAmount = 0;
  double grossTotal = 0;
  int paymentTermDays = 0;
  int inlineLimit = 8;
  DocumentParty company;
  DocumentParty customer;
  std::vector<DocumentLine> lines;
  std::vector<DocumentPosition> positions;
};

// `record`: the invoice as stored. `company`, when given, is the sender the document names in
// place of the record's own copy: invoicing::documentCompany, which carries the current bank
// details (core/invoicing/bank_overlay.h). `noActivity`: the text of a group without activity
// when positions are regrouped.
DocumentInput documentInput(const nlohmann::ordered_json& record,
                            const nlohmann::ordered_json* company, const std::string& noActivity);

}  // namespace tikra::invoice_document
