/*
 * Builds the timesheet export: a byte order mark, the fixed header, then one line per entry in the
 * given order, each written field by field into one growing string. Each entry is read as a
 * TimesheetRow from the given maker. Invoice numbers come from a map built once from the state's
 * invoices. Decimals rounds with fixed digits and then puts in the language's separator.
 */
#include "core/tracking/timesheet_csv.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <unordered_map>

#include "core/model/local_date.h"
#include "core/text/number_format.h"
#include "core/util/js.h"

namespace tikra::tracking {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 13> kHeader = {
    "date",           "start",       "duration_hours", "duration_minutes", "customer",
    "project",        "activity",    "description",    "billable",         "invoiced",
    "invoice_number", "hourly_rate", "amount_net"};

// True when the first character could start a spreadsheet formula. An empty text never does, so an
// empty name or note stays an empty field.
bool looksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

// Writes the fields of one line into a shared string: a ';' before every field but the first, the
// value in quotes and each inner quote doubled, so a"b becomes "a""b". It adds no line break; the
// caller writes '\n' before each data line, which leaves none after the last.
class CsvLine {
 public:
  explicit CsvLine(std::string& out) : out_(out) {}

  void field(std::string_view value) {
    if (!first_) out_ += ';';
    first_ = false;
    out_ += '"';
    for (const char c : value) {
      if (c == '"') out_ += '"';
      out_ += c;
    }
    out_ += '"';
  }

  // Text that could read as a formula gets a leading apostrophe inside the quotes, so -5 h is
  // written as "'-5 h".
  void text(std::string_view value) {
    if (!looksLikeFormula(value)) return field(value);
    field(std::string("'").append(value));
  }

 private:
  std::string& out_;
  bool first_ = true;
};

class Decimals {
 public:
  explicit Decimals(std::string_view language) : separator_(text::decimalSeparator(language)) {}

  // js::toFixed writes '.' as its point, and that one point is then replaced. For example, 18.375
  // with 2 digits gives 18.38, and with a ',' separator 18,38.
  std::string operator()(double value, int digits) const {
    std::string text = js::toFixed(value, digits);
    const auto point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, separator_);
    return text;
  }

 private:
  std::string separator_;
};

// Date and time of day on the local clock.
std::pair<std::string, std::string> localDateAndTime(model::Ms ms) {
  // Floors to whole seconds for instants before the epoch. For -1500 ms the division gives -1, and
  // the negative remainder moves it to -2, the second that holds the instant.
  std::int64_t seconds = ms / 1000;
  if (ms % 1000 < 0) --seconds;
  const auto t = static_cast<std::time_t>(seconds);
  std::tm fields{};
  localtime_r(&t, &fields);
  std::array<char, 40> date{};
  std::array<char, 24> time{};
  std::snprintf(date.data(), date.size(), "%04d-%02d-%02d", fields.tm_year + 1900,
                fields.tm_mon + 1, fields.tm_mday);
  std::snprintf(time.data(), time.size(), "%02d:%02d:%02d", fields.tm_hour, fields.tm_min,
                fields.tm_sec);
  return {date.data(), time.data()};
}

// The activity's own rate wins when it has one, else the project's rate. This can differ from
// row.estimatedNetValue, which uses the project's rate only.
double rateOf(const TimesheetRow& row) {
  if (row.activity && row.activity->hourlyRate) return *row.activity->hourlyRate;
  return row.hourlyRate;
}

}  // namespace

std::string timesheetCsvName(model::Ms now) {
  return "tikranext-timesheet-" + model::localDateOf(now) + ".csv";
}

std::string timesheetCsv(const model::State& state, const TimesheetRows& rows,
                         const std::vector<const model::Entry*>& entries,
                         std::string_view language) {
  // try_emplace keeps the first invoice seen for an id.
  std::unordered_map<std::string_view, std::string_view> invoiceNumbers;
  for (const auto& invoice : state.invoices)
    invoiceNumbers.try_emplace(invoice.id(), invoice.number());
  const Decimals decimal(language);

  std::string out(kByteOrderMark);
  CsvLine header(out);
  for (const auto name : kHeader) header.field(name);
  for (const auto* entry : entries) {
    const auto row = rows.row(*entry);
    const auto [date, time] = localDateAndTime(entry->startTime);
    const double rate = rateOf(row);
    std::string_view invoiceNumber;
    if (entry->invoiceId) {
      const auto found = invoiceNumbers.find(*entry->invoiceId);
      if (found != invoiceNumbers.end()) invoiceNumber = found->second;
    }
    out += '\n';
    CsvLine line(out);
    line.field(date);
    line.field(time);
    line.field(decimal(row.hours(), 4));
    // Whole minutes from the duration, for example 90000 ms is 1.5 minutes and gives 2.
    line.field(js::numberToString(js::round(static_cast<double>(entry->durationMs) / 60000)));
    line.text(row.customerName());
    line.text(row.projectName);
    line.text(row.activityName);
    line.text(entry->note);
    line.field(entry->billable ? "true" : "false");
    line.field(entry->invoiced ? "true" : "false");
    line.text(invoiceNumber);
    line.field(decimal(rate, 2));
    // Non-billable entries get 0 whatever their rate, still written with two decimals and the
    // language's separator.
    line.field(decimal(entry->billable ? row.hours() * rate : 0, 2));
  }
  return out;
}

}  // namespace tikra::tracking
