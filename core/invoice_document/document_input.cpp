/*
 * Reads an invoice JSON record of any shape into DocumentInput. member yields a null value for
 * non-objects and missing names, and text yields "" for non-strings. number yields nothing for
 * non-numbers and non-finite values, and ms clamps before converting. documentInput fills the
 * plain fields, then the line items, captured time, billed time and positions, in that order
 * because each fallback uses the values before it.
 */
#include "core/invoice_document/document_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

namespace tikra::invoice_document {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t kQuarterHour = 900000;
// Bound that keeps a double inside the int64 range before the cast in ms.
constexpr double kMostMs = 8.64e15;

// The static null is returned by reference, so lookups can chain, e.g. member(member(record,
// "company"), ...).
const Json& member(const Json& record, const char* name) {
  static const Json none;
  if (!record.is_object()) return none;
  const auto found = record.find(name);
  return found == record.end() ? none : *found;
}

std::string text(const Json& record, const char* name) {
  const auto& value = member(record, name);
  return value.is_string() ? value.get<std::string>() : std::string();
}

// An all-whitespace value gives an empty string.
std::string trimmed(std::string_view value) {
  const auto begin = value.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  return std::string(value.substr(begin, value.find_last_not_of(" \t\r\n") - begin + 1));
}

std::optional<double> number(const Json& record, const char* name) {
  const auto& value = member(record, name);
  if (!value.is_number()) return std::nullopt;
  const auto result = value.get<double>();
  return std::isfinite(result) ? std::optional(result) : std::nullopt;
}

// A missing value gives 0; fractional milliseconds are truncated toward zero by the cast.
std::int64_t ms(const Json& record, const char* name) {
  const auto value = number(record, name).value_or(0);
  return static_cast<std::int64_t>(std::clamp(value, -kMostMs, kMostMs));
}

// The <= lets the segment after the last newline be visited. Empty segments are dropped, so "a\n\n
// b " gives ["a", "b"] and "" gives none.
std::vector<std::string> lines(const std::string& value) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start <= value.size()) {
    auto end = value.find('\n', start);
    if (end == std::string::npos) end = value.size();
    auto line = trimmed(std::string_view(value).substr(start, end - start));
    if (!line.empty()) result.push_back(std::move(line));
    start = end + 1;
  }
  return result;
}

DocumentParty party(const Json& record) {
  // The order must follow DocumentParty's fields (aggregate initialisation). Logo and currency are
  // kept untrimmed.
  return {trimmed(text(record, "name")),  lines(text(record, "address")),
          trimmed(text(record, "email")), trimmed(text(record, "phone")),
          trimmed(text(record, "vatId")), trimmed(text(record, "number")),
          trimmed(text(record, "bank")),  trimmed(text(record, "iban")),
          trimmed(text(record, "bic")),   text(record, "logo"),
          text(record, "currency")};
}

// The record's own limit wins over the company's, and 8 applies only when both are missing. The
// value is floored and clamped: 3.7 gives 3, 0 gives 1 and 50 gives 20.
int inlineLimit(const Json& record) {
  auto value = number(record, "invoiceInlineItemLimit");
  if (!value) value = number(member(record, "company"), "invoiceInlineItemLimit");
  if (!value) return 8;
  return static_cast<int>(std::clamp(std::floor(*value), 1.0, 20.0));
}

// Up takes the ceiling; otherwise the nearest quarter, halves up: 450000 ms (7.5 min) gives 15
// min, and 449999 gives 0. Zero or negative durations give 0.
std::int64_t roundQuarterHours(std::int64_t duration, bool up) {
  if (duration <= 0) return 0;
  const auto quarters = up ? (duration + kQuarterHour - 1) / kQuarterHour
                           : (duration + kQuarterHour / 2) / kQuarterHour;
  return quarters * kQuarterHour;
}

double cents(double amount) {
  return std::round(amount * 100) / 100;
}

// Positions for a record that has none: one per activity in order of first appearance, the
// billed time and net amount shared out in proportion to captured time (nothing to share out
// of no time at all).
std::vector<DocumentPosition> regrouped(const DocumentInput& input, const std::string& none) {
  // Names are grouped case-insensitively per byte, so "Design" and "design" merge under the first
  // spelling seen. An empty name falls into the `none` group, and every position takes the
  // invoice's hourly rate.
  std::vector<DocumentPosition> positions;
  std::map<std::string, std::size_t> byName;
  for (const auto& line : input.lines) {
    const auto name = line.activityName.empty() ? none : line.activityName;
    auto key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto [found, added] = byName.try_emplace(key, positions.size());
    if (added) positions.push_back({name, 0, 0, input.hourlyRate, 0});
    positions[found->second].durationMs += line.durationMs;
  }
  for (auto& position : positions) {
    // For example, 1 h of 3 h captured with 3.25 h billed and 300 net gives 1.0833 h (rounded to
    // ms) and 100.00.
    const auto share = input.capturedMs > 0 ? static_cast<double>(position.durationMs) /
                                                  static_cast<double>(input.capturedMs)
                                            : 0.0;
    position.billableMs =
        static_cast<std::int64_t>(std::llround(share * static_cast<double>(input.billedMs)));
    position.netAmount = cents(share * input.netTotal);
  }
  return positions;
}

}  // namespace

DocumentInput documentInput(const Json& record, const Json* company,
                            const std::string& noActivity) {
  DocumentInput input;
  input.number = text(record, "number");
  // Only a JSON boolean true counts.
  input.preview = member(record, "preview") == true;
  input.projectName = text(record, "projectName");
  input.issueDate = ms(record, "issueDate");
  input.serviceFrom = ms(record, "serviceFrom");
  input.serviceTo = ms(record, "serviceTo");
  input.hourlyRate = number(record, "hourlyRate").value_or(0);
  input.smallBusiness = member(record, "smallBusiness") == true;
  input.vatRate = number(record, "vatRate").value_or(0);
  // Any other mode, missing included, rounds to the nearest quarter hour.
  input.roundUp = text(record, "roundingMode") == "up";
  input.netTotal = number(record, "netTotal").value_or(0);
  input.vatAmount = number(record, "vatAmount").value_or(0);
  input.grossTotal = number(record, "grossTotal").value_or(0);
  input.paymentTermDays =
      static_cast<int>(std::clamp(number(record, "paymentTermDays").value_or(0), 0.0, 36500.0));
  input.inlineLimit = inlineLimit(record);
  // A given company replaces the record's own copy.
  input.company = party(company ? *company : member(record, "company"));
  input.customer = party(member(record, "customer"));
  std::int64_t sum = 0;
  const auto& items = member(record, "lineItems");
  if (items.is_array()) {
    for (const auto& item : items) {
      // Negative durations become 0 before summing, so the sum never goes negative.
      input.lines.push_back({ms(item, "date"), trimmed(text(item, "activityName")),
                             text(item, "description"),
                             std::max<std::int64_t>(0, ms(item, "durationMs"))});
      sum += input.lines.back().durationMs;
    }
  }
  const auto captured = number(record, "totalDurationMs");
  // A present but non-numeric value falls back to the sum as well.
  input.capturedMs = captured ? ms(record, "totalDurationMs") : sum;
  const auto billed = number(record, "billableMs");
  input.billedMs =
      billed ? ms(record, "billableMs") : roundQuarterHours(input.capturedMs, input.roundUp);
  const auto& groups = member(record, "activityGroups");
  // An empty array counts as no groups. Stored groups are taken as they are; regrouping comes last
  // because it reads lines, capturedMs, billedMs, netTotal and hourlyRate.
  if (groups.is_array() && !groups.empty()) {
    for (const auto& group : groups) {
      input.positions.push_back({text(group, "activityName"), ms(group, "durationMs"),
                                 ms(group, "billableMs"), number(group, "hourlyRate").value_or(0),
                                 number(group, "netAmount").value_or(0)});
    }
  } else {
    input.positions = regrouped(input, noActivity);
  }
  return input;
}

}  // namespace tikra::invoice_document
