/*
 * Converts an Invoice, with its line items and activity groups, to its stored JSON record and
 * back. toJson writes the members, turning cent amounts into plain numbers and adding derived
 * hours. invoiceFromJson reads each member through small readers that fall back to a default when
 * a member is missing, mistyped or not finite, so any stored record still yields a complete
 * Invoice. The item and group readers share those same readers. Optionals, status and rounding
 * mode become null or strings on the way out and are parsed back with defaults.
 */
#include "core/invoicing/invoice.h"

#include <cmath>

namespace tikra::invoicing {
namespace {

using model::Json;

// An empty optional is written as an explicit null rather than leaving the key out, so these keys
// are present in every record this file writes.
Json orNull(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}
Json orNull(const std::optional<double>& value) {
  return value ? Json(*value) : Json(nullptr);
}
Json orNull(const std::optional<model::Ms>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Fractional hours of a duration, written next to the milliseconds for readers of the record;
// neither lineItemFromJson nor invoiceFromJson reads any hours member back.
double hoursOf(model::Ms ms) {
  return static_cast<double>(ms) / kHourMs;
}

std::string_view statusName(InvoiceStatus status) {
  switch (status) {
    case InvoiceStatus::Canceled:
      return "canceled";
    case InvoiceStatus::Draft:
      return "draft";
    case InvoiceStatus::Issued:
      // Issued breaks out to the shared return below, so any value outside the three named cases
      // also writes "issued", the same status invoiceFromJson gives any unknown string.
      break;
  }
  return "issued";
}

Json toJson(const LineItem& item) {
  // "billable" is written true for every item whatever activityBillable holds, and
  // lineItemFromJson does not read it back.
  return {{"entryId", item.entryId},
          {"date", item.date},
          {"activityId", orNull(item.activityId)},
          {"activityName", orNull(item.activityName)},
          {"activityBillable", item.activityBillable},
          {"activityHourlyRate", orNull(item.activityHourlyRate)},
          {"hourlyRate", item.hourlyRate},
          {"billable", true},
          {"description", item.description},
          {"durationMs", item.durationMs},
          {"hours", hoursOf(item.durationMs)}};
}

Json toJson(const ActivityGroup& group) {
  return {{"groupId", group.groupId},
          {"activityId", orNull(group.activityId)},
          {"activityName", group.activityName},
          {"durationMs", group.durationMs},
          {"billableMs", group.billableMs},
          {"hourlyRate", group.hourlyRate},
          {"netAmount", amountOf(group.netAmount)},
          {"entryIds", group.entryIds},
          {"lineItemCount", group.lineItemCount}};
}

// Readers of a stored record: a missing or mistyped member gives the default.
const Json* member(const Json& record, const char* name) {
  // A record that is not an object (array, string, null) gives nullptr, so every reader below
  // treats it like an object with no members.
  if (!record.is_object()) return nullptr;
  const auto it = record.find(name);
  return it == record.end() ? nullptr : &*it;
}
double number(const Json& record, const char* name, double fallback = 0) {
  const auto* value = member(record, name);
  // Only finite numbers pass, so a stored NaN or infinity falls back exactly like a missing
  // member.
  return value && value->is_number() && std::isfinite(value->get<double>()) ? value->get<double>()
                                                                            : fallback;
}
model::Ms whole(const Json& record, const char* name) {
  // Rounded to the nearest whole value, e.g. 1499.6 reads as 1500; a missing member reads as 0.
  return static_cast<model::Ms>(std::llround(number(record, name)));
}
std::optional<model::Ms> instant(const Json& record, const char* name) {
  // The -1 fallback and the test for above 0 make a missing, null, zero or negative value read as
  // no instant, so the null toJson writes for an empty optional comes back empty.
  const double value = number(record, name, -1);
  return value > 0 ? std::optional<model::Ms>(std::llround(value)) : std::nullopt;
}
std::string text(const Json& record, const char* name) {
  const auto* value = member(record, name);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}
std::optional<std::string> optionalText(const Json& record, const char* name) {
  const auto* value = member(record, name);
  // A present member that is not a string, such as the null orNull writes, reads as nullopt,
  // whereas text() gives an empty string.
  return value && value->is_string() ? std::optional(value->get<std::string>()) : std::nullopt;
}
bool flag(const Json& record, const char* name, bool fallback = false) {
  const auto* value = member(record, name);
  return value && value->is_boolean() ? value->get<bool>() : fallback;
}
const Json& list(const Json& record, const char* name) {
  // The static empty array lets the function return a reference in every case; it lives for the
  // whole program, so callers can iterate the result without copying.
  static const Json kEmpty = Json::array();
  const auto* value = member(record, name);
  return value && value->is_array() ? *value : kEmpty;
}
std::vector<std::string> texts(const Json& record, const char* name) {
  std::vector<std::string> values;
  for (const auto& value : list(record, name)) {
    // Non-string elements are skipped, so the result can be shorter than the stored array.
    if (value.is_string()) values.push_back(value.get<std::string>());
  }
  return values;
}
Json object(const Json& record, const char* name) {
  const auto* value = member(record, name);
  // Returns a copy; anything but an object becomes an empty object, the same as the Invoice's
  // default.
  return value && value->is_object() ? *value : Json::object();
}

LineItem lineItemFromJson(const Json& record) {
  LineItem item;
  item.entryId = text(record, "entryId");
  item.date = whole(record, "date");
  item.activityId = optionalText(record, "activityId");
  item.activityName = optionalText(record, "activityName");
  // A missing flag reads as true, matching the LineItem default.
  item.activityBillable = flag(record, "activityBillable", true);
  // Read directly instead of through number(), so only a present numeric member sets the rate;
  // anything else leaves it empty rather than 0.
  if (const auto* rate = member(record, "activityHourlyRate"); rate && rate->is_number()) {
    item.activityHourlyRate = rate->get<double>();
  }
  item.hourlyRate = number(record, "hourlyRate");
  item.description = text(record, "description");
  item.durationMs = whole(record, "durationMs");
  return item;
}

ActivityGroup groupFromJson(const Json& record) {
  ActivityGroup group;
  group.groupId = text(record, "groupId");
  group.activityId = optionalText(record, "activityId");
  group.activityName = text(record, "activityName");
  group.durationMs = whole(record, "durationMs");
  group.billableMs = whole(record, "billableMs");
  group.hourlyRate = number(record, "hourlyRate");
  // The stored plain amount is turned back into cents.
  group.netAmount = centsOf(number(record, "netAmount"));
  group.entryIds = texts(record, "entryIds");
  group.lineItemCount = static_cast<int>(whole(record, "lineItemCount"));
  return group;
}

}  // namespace

Json toJson(const Invoice& invoice) {
  Json record = Json::object();
  record["id"] = invoice.id;
  // The preview key appears only when true, so a stored record lacks it and flag() reads it back
  // as false.
  if (invoice.preview) record["preview"] = true;
  record["seq"] = invoice.seq;
  record["number"] = invoice.number;
  record["projectId"] = invoice.projectId;
  record["projectName"] = invoice.projectName;
  record["issueDate"] = invoice.issueDate;
  record["serviceFrom"] = invoice.serviceFrom;
  record["serviceTo"] = invoice.serviceTo;
  record["hourlyRate"] = invoice.hourlyRate;
  record["smallBusiness"] = invoice.smallBusiness;
  record["vatRate"] = invoice.vatRate;
  record["roundingMode"] = model::toString(invoice.roundingMode);
  record["totalDurationMs"] = invoice.totalDurationMs;
  record["billableMs"] = invoice.billableMs;
  record["billableHours"] = hoursOf(invoice.billableMs);
  // Totals are stored as plain amounts from cents; invoiceFromJson reverses this with centsOf.
  record["netTotal"] = amountOf(invoice.netTotal);
  record["vatAmount"] = amountOf(invoice.vatAmount);
  record["grossTotal"] = amountOf(invoice.grossTotal);
  record["status"] = statusName(invoice.status);
  record["canceledAt"] = orNull(invoice.canceledAt);
  record["sentAt"] = orNull(invoice.sentAt);
  record["paymentTermDays"] = invoice.paymentTermDays;
  record["invoiceInlineItemLimit"] = invoice.invoiceInlineItemLimit;
  record["company"] = invoice.company;
  record["customer"] = invoice.customer;
  // Takes a reference to the freshly assigned array so each converted item is appended in place.
  auto& items = record["lineItems"] = Json::array();
  for (const auto& item : invoice.lineItems) items.push_back(toJson(item));
  auto& groups = record["activityGroups"] = Json::array();
  for (const auto& group : invoice.activityGroups) groups.push_back(toJson(group));
  record["entryIds"] = invoice.entryIds;
  record["createdAt"] = invoice.createdAt;
  return record;
}

Invoice invoiceFromJson(const Json& record) {
  Invoice invoice;
  invoice.id = text(record, "id");
  invoice.preview = flag(record, "preview");
  invoice.seq = whole(record, "seq");
  invoice.number = text(record, "number");
  invoice.projectId = text(record, "projectId");
  invoice.projectName = text(record, "projectName");
  invoice.issueDate = whole(record, "issueDate");
  invoice.serviceFrom = whole(record, "serviceFrom");
  invoice.serviceTo = whole(record, "serviceTo");
  invoice.hourlyRate = number(record, "hourlyRate");
  invoice.smallBusiness = flag(record, "smallBusiness");
  invoice.vatRate = number(record, "vatRate");
  invoice.roundingMode =
      model::parseRoundingMode(text(record, "roundingMode")).value_or(model::RoundingMode::Nearest);
  invoice.totalDurationMs = whole(record, "totalDurationMs");
  invoice.billableMs = whole(record, "billableMs");
  invoice.netTotal = centsOf(number(record, "netTotal"));
  invoice.vatAmount = centsOf(number(record, "vatAmount"));
  invoice.grossTotal = centsOf(number(record, "grossTotal"));
  const auto status = text(record, "status");
  // Only the exact strings "canceled" and "draft" choose those states; anything else, including a
  // missing status, reads as Issued.
  invoice.status = status == "canceled" ? InvoiceStatus::Canceled
                   : status == "draft"  ? InvoiceStatus::Draft
                                        : InvoiceStatus::Issued;
  invoice.canceledAt = instant(record, "canceledAt");
  invoice.sentAt = instant(record, "sentAt");
  invoice.paymentTermDays = whole(record, "paymentTermDays");
  // A missing limit reads as 0, not the struct default of 8, because whole() falls back to 0.
  invoice.invoiceInlineItemLimit = static_cast<int>(whole(record, "invoiceInlineItemLimit"));
  // company and customer are taken as object copies; any other stored type becomes an empty
  // object.
  invoice.company = object(record, "company");
  invoice.customer = object(record, "customer");
  for (const auto& item : list(record, "lineItems")) {
    invoice.lineItems.push_back(lineItemFromJson(item));
  }
  for (const auto& group : list(record, "activityGroups")) {
    invoice.activityGroups.push_back(groupFromJson(group));
  }
  invoice.entryIds = texts(record, "entryIds");
  invoice.createdAt = whole(record, "createdAt");
  return invoice;
}

}  // namespace tikra::invoicing
