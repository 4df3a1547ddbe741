/*
 * Turns rows of text cells into a table, CSV or JSON, and formats times for those cells. formatOf
 * picks the format from --format, or from whether the output is a terminal. The three printers
 * take the same columns and rows, so a command builds its rows once and calls the printer that the
 * format names. The time helpers render milliseconds as clock time, as decimal hours, or as a
 * local date and minute.
 */
#include "host/cli/cli_output.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "core/tracking/local_time.h"
#include "core/util/json_writer.h"

namespace tikra::cli {
namespace {

// Code points, which is how wide most names are on a terminal.
std::size_t widthOf(const std::string& text) {
  // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte "é" counts as
  // 1. A double-width or combining character still counts as one.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string csvField(const std::string& text) {
  std::string field = text;
  // A leading =, +, -, @, tab or carriage return gets an apostrophe, so a spreadsheet reads the
  // cell as text. Because this runs before quoting, the apostrophe ends up inside the quotes.
  if (!field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos) {
    field.insert(field.begin(), '\'');
  }
  if (field.find_first_of(",\"\n\r") == std::string::npos) return field;
  std::string quoted = "\"";
  // Inside a quoted field each quote is doubled, so a"b becomes "a""b".
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

Format formatOf(const Invocation& call, const Io& io) {
  const auto format = call.value("--format");
  if (!format) return io.terminal ? Format::Table : Format::Csv;
  if (*format == "table") return Format::Table;
  if (*format == "csv") return Format::Csv;
  if (*format == "json") return Format::Json;
  throw UsageError("--format takes table, csv or json");
}

void printTable(Io& io, const std::vector<Column>& columns, const Rows& rows) {
  std::vector<std::size_t> widths;
  for (const auto& column : columns) widths.push_back(widthOf(column.title));
  for (const auto& row : rows) {
    // Cells beyond the column count are ignored here, and `line` prints only columns.size() cells,
    // so extra cells never show. A missing cell prints as empty.
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], widthOf(row[i]));
    }
  }
  auto line = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const auto& cell = i < cells.size() ? cells[i] : std::string();
      // widths[i] is at least the width of every title and cell in that column, so this
      // subtraction cannot wrap.
      const std::string pad(widths[i] - widthOf(cell), ' ');
      const bool last = i + 1 == columns.size();
      // A left-aligned last cell gets no padding, and the erase below strips the spaces that trail
      // empty cells. An all-blank line becomes empty, because npos + 1 is 0.
      text += columns[i].right ? pad + cell : (last ? cell : cell + pad);
      if (!last) text += "  ";
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  std::vector<std::string> titles;
  for (const auto& column : columns) titles.push_back(column.title);
  io.out << (io.colour ? "\x1b[1m" + line(titles) + "\x1b[0m" : line(titles)) << '\n';
  for (const auto& row : rows) io.out << line(row) << '\n';
}

void printCsv(Io& io, const std::vector<Column>& columns, const Rows& rows) {
  std::string text;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    text += (i ? "," : "") + csvField(columns[i].title);
  }
  text += '\n';
  for (const auto& row : rows) {
    // Each row writes as many fields as it holds, not as many as there are columns.
    for (std::size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + csvField(row[i]);
    text += '\n';
  }
  io.out << text;
}

void printJson(Io& io, const std::vector<Column>& columns, const Rows& rows,
               const std::vector<bool>& numeric) {
  std::string text = "[";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    text += r ? ",{" : "{";
    // A row shorter than the columns gives an object with fewer members, and cells beyond the
    // columns are dropped.
    for (std::size_t i = 0; i < columns.size() && i < rows[r].size(); ++i) {
      if (i) text += ',';
      appendJsonString(text, columns[i].title);
      text += ':';
      // A numeric cell goes in unquoted exactly as written, so its text must already be a valid
      // JSON number.
      if (i < numeric.size() && numeric[i]) {
        text += rows[r][i];
      } else {
        appendJsonString(text, rows[r][i]);
      }
    }
    text += '}';
  }
  io.out << text << "]\n";
}

std::string clockDuration(model::Ms ms) {
  // A negative duration prints as 0:00:00. For example, 3725000 ms is 3725 s, which prints as
  // 1:02:05.
  const auto seconds = std::max<model::Ms>(ms, 0) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

std::string decimalHours(model::Ms ms) {
  char text[32];
  // printf rounds to two places: 5400000 ms gives 1.50. A negative value keeps its sign.
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(ms) / 3600000.0);
  return text;
}

std::string localStamp(model::Ms ms) {
  const int minute = tracking::localMinuteOfDay(ms);
  char clock[24];
  std::snprintf(clock, sizeof clock, "%02d:%02d", minute / 60, minute % 60);
  return tracking::dateText(tracking::localDayOf(ms)) + ' ' + clock;
}

}  // namespace tikra::cli
