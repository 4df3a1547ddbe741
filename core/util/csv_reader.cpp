/*
 * Splits CSV text into a header and records in one pass, character by character. The separator is
 * chosen first from the first line. A quote flag then decides whether separators and newlines end
 * fields. A running line count labels each record with the line where it began. Records holding
 * nothing are dropped, and the first record kept becomes the header.
 */
#include "core/util/csv_reader.h"

#include <cstddef>

namespace tikra {
namespace {

// Counting stops at the first newline outside quotes, and a tie, including none of either, picks
// ','. A doubled quote toggles the flag twice and so leaves it unchanged.
char separatorOf(std::string_view text) {
  int commas = 0;
  int semicolons = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    commas += c == ',';
    semicolons += c == ';';
  }
  return semicolons > commas ? ';' : ',';
}

// One empty field is what an empty line, a lone "\r" or a quoted empty field "" leaves.
bool blank(const CsvRecord& record) {
  return record.fields.size() == 1 && record.fields[0].empty();
}

}  // namespace

CsvTable readCsv(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const char separator = separatorOf(text);
  CsvTable table;
  std::vector<CsvRecord> records;
  // Every record starts with one empty field, so fields.back() always exists.
  CsvRecord record{1, {std::string()}};
  int line = 1;
  bool quoted = false;
  int quoteLine = 0;
  auto endRecord = [&] {
    if (!blank(record)) records.push_back(std::move(record));
    // `line` has already been advanced past the newline, so the next record is labelled with the
    // line after it.
    record = CsvRecord{line, {std::string()}};
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The field is looked up again for each character because emplace_back below adds a new last
    // field.
    auto& field = record.fields.back();
    if (quoted) {
      // Inside quotes, a doubled quote is one literal quote, and the second quote is skipped.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Newlines inside quotes stay in the field but still count, so later records keep their
        // true line numbers.
        if (c == '\n') ++line;
        field += c;
      }
    } else if (c == '"') {
      // A quote opens quoting even in the middle of a field, and the text keeps appending to the
      // same field: a"b"c reads as abc.
      quoted = true;
      quoteLine = line;
    } else if (c == separator) {
      record.fields.emplace_back();
    } else if (c == '\n') {
      ++line;
      // Strips the CR of a CRLF, and only from the record's last field.
      if (!field.empty() && field.back() == '\r') field.pop_back();
      endRecord();
    } else {
      field += c;
    }
  }
  if (quoted) table.unclosedQuoteLine = quoteLine;
  // The last record may lack a final newline, so its CR is stripped here as well.
  if (!record.fields.back().empty() && record.fields.back().back() == '\r') {
    record.fields.back().pop_back();
  }
  // Text that ends with a newline leaves a blank pending record, which endRecord drops.
  endRecord();
  // The first kept record becomes the header. Empty text gives an empty header and no records.
  if (!records.empty()) {
    table.header = std::move(records.front().fields);
    records.erase(records.begin());
  }
  table.records = std::move(records);
  return table;
}

}  // namespace tikra
