// The workspace state document as typed values.
// A `State` holds exactly what normalisation (core/model/normalize.h) lets through, so code that
// reads it may rely on every invariant listed here without checking again. It is a value type:
// copying a State is the deep copy handed to plugins and to the writer thread.
// Instants and durations are whole milliseconds (`Ms`), held within JavaScript's Date range.
// Records keep members this version does not know in `extra` (an object, or null when there are
// none) so that data written by a newer version survives a round trip; see docs/data-model.md.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/model/enums.h"
#include "core/model/invoice_record.h"

namespace tikra::model {

using Json = nlohmann::ordered_json;
using Ms = std::int64_t;

inline constexpr int kStateVersion = 6;

struct Customer {
  std::string id;
  std::string name;  // trimmed, never empty
  std::string address;
  std::string email;
  std::string number;
  Ms createdAt = 0;
  bool managed = false;  // written only when true
  Json extra;
};

struct Budget {
  double amount = 0;  // finite, > 0
  BudgetUnit unit = BudgetUnit::Hours;
  BudgetPeriod period = BudgetPeriod::Total;
};

struct Project {
  std::string id;
  std::string name;  // trimmed, never empty
  std::optional<ProjectColor> color;
  std::optional<std::string> defaultActivityId;  // not checked against the activities
  Ms createdAt = 0;
  double hourlyRate = 0;  // ≥ 0; 0 = no rate
  std::optional<Budget> budget;
  std::optional<std::string> customerId;  // names a customer of the same State
  bool managed = false;                   // written only when true
  bool archived = false;                  // written only when true
  Json extra;
};

struct Activity {
  std::string id;
  std::optional<std::string> projectId;  // null = shared; otherwise names a project
  std::string name;                      // trimmed, never empty
  bool billable = true;
  std::optional<double> hourlyRate;  // ≥ 0; null = no own rate
  bool archived = false;
  Ms createdAt = 0;
  std::optional<Ms> updatedAt;
  bool managed = false;  // written only when true
  Json extra;
};

struct Entry {
  std::string id;
  std::string projectId;                  // names a project
  std::optional<std::string> activityId;  // names an activity that fits the project
  Ms startTime = 0;
  Ms durationMs = 0;
  std::string note;
  bool billable = true;
  Ms createdAt = 0;
  std::optional<Ms> updatedAt;  // null until first edited
  bool invoiced = false;
  std::optional<std::string> invoiceId;
  bool externalLock = false;  // only together with invoiced; written only when true
  bool managed = false;       // written only when true
  std::optional<std::string> managedGroup;
  Json extra;
};

struct ActiveTimer {
  std::string projectId;                  // names a project
  std::optional<std::string> activityId;  // names an activity that fits the project
  Ms startedAt = 0;
  std::string note;
  bool billable = true;
  Json extra;
};

struct Repeat {
  RepeatFreq freq = RepeatFreq::Daily;
  std::vector<int> weekdays;         // sorted, unique, 0 = Monday … 6 = Sunday; only for Weekly
  std::optional<std::string> until;  // "YYYY-MM-DD", not before the start date
};

struct BlockedArea {
  std::string id;  // trimmed, not empty
  Ms startTime = 0;
  Ms durationMs = 60000;  // 60000 … 86400000
  std::string label;      // trimmed, at most 80 UTF-16 units
  bool locked = false;
  std::optional<Repeat> repeat;
  std::vector<std::string> exceptions;  // sorted unique dates; empty unless repeating
  Json extra;
};

struct Company {
  std::string name;
  std::string logo;  // empty, or a data URL accepted by the logo rule
  std::string address;
  std::string vatId;
  std::string email;
  std::string phone;
  std::string iban;
  std::string bic;
  std::string bank;
  bool smallBusiness = false;
  double vatRate = 19;
  std::string invoiceNumberPrefix;
  std::int64_t nextInvoiceNumber = 1;  // ≥ 1
  std::int64_t paymentTermDays = 14;   // ≥ 0; 0 = no due date
  RoundingMode roundingMode = RoundingMode::Nearest;
  int invoiceInlineItemLimit = 8;  // 1 … 20
  Currency currency = Currency::Eur;
  Json extra;
};

struct LiveHelp {
  bool enabled = true;
  LiveHelpMode mode = LiveHelpMode::Compact;
  double delayMs = 450;  // finite, ≥ 0
  bool showDisabledHints = true;
};

struct Settings {
  bool onboardingCompleted = false;
  bool confirmEntryDelete = true;
  bool showCalendarJump = true;
  bool showHeaderClock = true;
  HeaderClockStyle headerClockStyle = HeaderClockStyle::Analog;
  bool headerActionsCollapsed = false;
  bool collapseRepeatedNotes = true;
  bool timesheetTwoColumns = false;
  bool idleNudgeEnabled = true;
  std::int64_t idleNudgeMinutes = 15;  // ≥ 0
  TimeInputMode timeInputMode = TimeInputMode::Select;
  std::string timePickerMinTime = "06:00";  // "HH:MM", not after the maximum
  std::string timePickerMaxTime = "22:00";
  int timePickerMinuteStep = 15;  // 1, 5, 10, 15 or 30
  LiveHelp liveHelp;
  int workdayStartMinutes = 480;  // multiple of 15, 0 … 1425
  int workdayEndMinutes = 1020;   // multiple of 15, ≥ start + 15, ≤ 1440
  bool backupReminderEnabled = true;
  bool encryptBackups = true;
  int backupReminderDays = 14;  // 1 … 365
  Ms lastBackupAt = 0;          // 0 = never
  Ms backupReminderDismissedAt = 0;
  Json extra;
};

// Each map is a JSON object keyed by plugin id; keys are never empty, "__proto__",
// "constructor" or "prototype".
struct Plugins {
  Json enabled = Json::object();   // plugin id → boolean
  Json settings = Json::object();  // plugin id → object owned by the plugin
  // plugin id → object of collections; a collection name matches ^[a-z][a-zA-Z0-9_-]{0,63}$ and
  // holds an array of objects, each with a non-empty string `id` unique in its collection.
  Json data = Json::object();
};

struct State {
  int version = kStateVersion;
  ActivityScope activityScope = ActivityScope::Global;
  std::optional<std::string> selectedProjectId;  // names a project, or null without projects
  std::vector<Project> projects;                 // display order
  std::vector<Activity> activities;
  std::vector<Entry> entries;
  std::optional<ActiveTimer> activeTimer;
  std::vector<Customer> customers;
  // Invoices as stored by billing; each record has a string `id` and `number`, `status`
  // "issued" or "canceled", `sentAt` positive or null, `canceledAt` set only when canceled.
  std::vector<InvoiceRecord> invoices;
  std::vector<BlockedArea> blockedAreas;
  Company company;
  Settings settings;
  Plugins plugins;
};

// A new document: scope `global`, no records, default company, settings and plugin maps.
State createEmptyState();

}  // namespace tikra::model
