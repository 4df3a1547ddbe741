// Reading CSV files other programs export: fields separated by "," or ";" (whichever the header
// line holds more of, outside quotes), optionally enclosed in double quotes with inner quotes
// doubled, records ending in LF or CRLF, a leading UTF-8 byte order mark ignored. A quoted field
// may span lines. Blank lines are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tikra {

struct CsvRecord {
  int line = 0;  // 1-based line where the record begins
  std::vector<std::string> fields;
};

struct CsvTable {
  std::vector<std::string> header;
  std::vector<CsvRecord> records;
  // Set when the text ends inside a quoted field: the line where that field began.
  int unclosedQuoteLine = 0;
};

CsvTable readCsv(std::string_view text);

}  // namespace tikra
