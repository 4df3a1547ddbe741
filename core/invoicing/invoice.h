// An invoice as a typed value, and its record in the workspace's `invoices`: toJson writes the
// members under their stored names and in their stored order, fromJson reads a stored record
// back (a member that is missing or of another type reads as its default). Amounts are held in
// cents and written as plain numbers (money.h); instants and durations in milliseconds.
// A preview carries `preview` true and status "draft" and is never stored.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/invoicing/money.h"
#include "core/model/state.h"

namespace tikra::invoicing {

struct LineItem {
  std::string entryId;
  model::Ms date = 0;  // the entry's start
  std::optional<std::string> activityId;
  std::optional<std::string> activityName;
  bool activityBillable = true;
  std::optional<double> activityHourlyRate;  // informational; pricing uses the project rate
  double hourlyRate = 0;
  std::string description;  // the note, or the "Work time" text for an empty one
  model::Ms durationMs = 0;
};

struct ActivityGroup {
  std::string groupId;  // "id:" + activity id, or "name:" + the lower-cased name
  std::optional<std::string> activityId;
  std::string activityName;
  model::Ms durationMs = 0;
  model::Ms billableMs = 0;
  double hourlyRate = 0;
  Cents netAmount = 0;
  std::vector<std::string> entryIds;
  int lineItemCount = 0;
};

enum class InvoiceStatus { Issued, Canceled, Draft };

struct Invoice {
  std::string id;
  bool preview = false;
  std::int64_t seq = 0;
  std::string number;
  std::string projectId;
  std::string projectName;
  model::Ms issueDate = 0;
  model::Ms serviceFrom = 0;
  model::Ms serviceTo = 0;
  double hourlyRate = 0;
  bool smallBusiness = false;
  double vatRate = 0;
  model::RoundingMode roundingMode = model::RoundingMode::Nearest;
  model::Ms totalDurationMs = 0;
  model::Ms billableMs = 0;
  Cents netTotal = 0;
  Cents vatAmount = 0;
  Cents grossTotal = 0;
  InvoiceStatus status = InvoiceStatus::Issued;
  std::optional<model::Ms> canceledAt;
  std::optional<model::Ms> sentAt;
  std::int64_t paymentTermDays = 0;
  int invoiceInlineItemLimit = 8;
  model::Json company = model::Json::object();
  model::Json customer = model::Json::object();
  std::vector<LineItem> lineItems;
  std::vector<ActivityGroup> activityGroups;
  std::vector<std::string> entryIds;
  model::Ms createdAt = 0;
};

model::Json toJson(const Invoice& invoice);
Invoice invoiceFromJson(const model::Json& record);

}  // namespace tikra::invoicing
