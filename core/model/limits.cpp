/*
 * Checks member values a caller submits for a record against that record's table of Rules,
 * throwing UserError with a message key and the field's label when one fails. rulesOf picks the
 * table for a Record; checkMembers walks every rule whose member the object holds, checkMember
 * only the rules of one member, and both end in checkRule, which handles not-set and list values
 * before checkValue applies the rule's kind. Object rules recurse through checkMembersOf with
 * their own member table. checkSettingsTogether adds cross-member checks by comparing a submission
 * with what normalizeSettings would keep, and instant and entryDuration also return the checked
 * value to callers.
 */
#include "core/model/limits.h"

#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "core/model/local_date.h"
#include "core/model/logo.h"
#include "core/model/normalize.h"
#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::limits {
namespace {

using model::Json;

// Texts. Names fit a list row, an invoice line and a PDF heading; addresses hold a few lines;
// an e-mail address is at most 254 characters by the mail standards; the notes and the label
// are the page's own limits.
constexpr int kNameUnits = 200;
constexpr int kAddressUnits = 1000;
constexpr int kEmailUnits = 254;
constexpr int kCodeUnits = 100;  // customer number, VAT id, phone, IBAN, BIC
constexpr int kPrefixUnits = 30;
constexpr int kTimerNoteUnits = 250;
constexpr int kEntryNoteUnits = 500;

// Numbers. Money stays far below the point where cents stop being exact; the rest are the
// largest values that still mean something to a person.
constexpr double kMostRate = 1e6;
constexpr double kMostBudget = 1e9;
constexpr double kMostVatRate = 100;
constexpr double kMostInvoiceNumber = 999999999;
constexpr double kMostPaymentTermDays = 365;
// Counted in minutes, so the longest idle nudge is one day.
constexpr double kMostIdleMinutes = kMinutesPerDay;
constexpr double kMostHelpDelayMs = 10000;

// Selects which branch of checkValue applies to a rule's value; nullable and list are handled
// first in checkRule, whatever the kind.
enum class Kind {
  Text,      // a string of at most `max` UTF-16 units; other types are left to the operation
  Number,    // Number(value) from `min` to `max`, whole when `whole`
  Choice,    // a value `accepts` takes, else `refusal`
  Instant,   // limits::instant, or `refusal` for any fault when the record has its own
  Duration,  // limits::entryDuration
  Object,    // an object whose members follow `members`
};

// One member's check; the tables of these are constexpr arrays, so the spans and string_views in
// them refer to static data and stay valid.
struct Rule {
  std::string_view member;
  std::string_view field;  // the label: errors.fields.<field>
  Kind kind;
  double min = 0;
  double max = 0;
  bool whole = false;
  bool trimmed = true;
  bool nullable = false;  // null and "" pass: the member is "not set"
  bool list = false;      // an array whose every item follows the rule
  bool (*accepts)(const Json&) = nullptr;
  std::string_view refusal = {};
  std::span<const Rule> members = {};
};

// min stays 0 and is never read for Text; only max bounds the length.
constexpr Rule text(std::string_view member, std::string_view field, int units) {
  return {.member = member, .field = field, .kind = Kind::Text, .max = double(units)};
}
// Kept as typed: multi-line texts and the invoice number prefix.
constexpr Rule untrimmedText(std::string_view member, std::string_view field, int units) {
  Rule rule = text(member, field, units);
  rule.trimmed = false;
  return rule;
}
constexpr Rule number(std::string_view member, std::string_view field, double min, double max) {
  return {.member = member, .field = field, .kind = Kind::Number, .min = min, .max = max};
}
constexpr Rule whole(std::string_view member, std::string_view field, double min, double max) {
  Rule rule = number(member, field, min, max);
  rule.whole = true;
  return rule;
}
// Without an explicit refusal, an unaccepted value gives errors.valueNotOffered with the field
// label.
constexpr Rule choice(std::string_view member, std::string_view field, bool (*accepts)(const Json&),
                      std::string_view refusal = "errors.valueNotOffered") {
  return {.member = member,
          .field = field,
          .kind = Kind::Choice,
          .accepts = accepts,
          .refusal = refusal};
}
constexpr Rule object(std::string_view member, std::string_view field,
                      std::span<const Rule> members) {
  return {.member = member, .field = field, .kind = Kind::Object, .members = members};
}
// The field label is the member name itself; an empty refusal makes checkValue defer to
// limits::instant and its more specific errors.
constexpr Rule pointInTime(std::string_view member, std::string_view refusal = {}) {
  return {.member = member, .field = member, .kind = Kind::Instant, .refusal = refusal};
}
// Both wrappers take a rule by value and return the changed copy, so they compose, as in
// nullable(object(...)).
constexpr Rule nullable(Rule rule) {
  rule.nullable = true;
  return rule;
}
constexpr Rule listOf(Rule rule) {
  rule.list = true;
  return rule;
}

// Takes the parse function as a template argument; non-strings fail before parsing, so 3 or null
// is refused where "red" passes isNamed<parseProjectColor>.
template <auto parse>
bool isNamed(const Json& value) {
  return value.is_string() && parse(value.get_ref<const std::string&>()).has_value();
}

// Compares the js::toNumber conversion rather than the JSON type, so whatever converts to one of
// the listed steps is accepted.
bool isMinuteStep(const Json& value) {
  const double step = js::toNumber(value);
  for (int allowed : model::kTimePickerMinuteSteps) {
    if (step == allowed) return true;
  }
  return false;
}

bool isTimeOfDayText(const Json& value) {
  return value.is_string() && model::isTimeOfDay(value.get_ref<const std::string&>());
}

bool isDateText(const Json& value) {
  return value.is_string() && model::isValidDate(value.get_ref<const std::string&>());
}

// "" removes the logo.
bool isLogoOrNone(const Json& value) {
  // The empty check comes first, so isAcceptedLogo is only asked about non-empty text.
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  return text.empty() || model::isAcceptedLogo(text);
}

// ---- The table ---------------------------------------------------------------------------

constexpr Rule kBudget[] = {
    nullable(number("amount", "budgetAmount", 0, kMostBudget)),
    choice("unit", "budgetUnit", isNamed<model::parseBudgetUnit>),
    choice("period", "budgetPeriod", isNamed<model::parseBudgetPeriod>),
};

// A project may clear its colour and budget with null or ""; a budget object that is present is
// checked member by member through kBudget.
constexpr Rule kProject[] = {
    text("name", "name", kNameUnits),
    nullable(choice("color", "color", isNamed<model::parseProjectColor>)),
    number("hourlyRate", "hourlyRate", 0, kMostRate),
    nullable(object("budget", "budget", kBudget)),
};

constexpr Rule kActivity[] = {
    text("name", "name", kNameUnits),
    nullable(number("hourlyRate", "hourlyRate", 0, kMostRate)),
};

constexpr Rule kCustomer[] = {
    text("name", "name", kNameUnits),
    untrimmedText("address", "address", kAddressUnits),
    text("email", "email", kEmailUnits),
    text("number", "customerNumber", kCodeUnits),
};

// The prefix is checked untrimmed, so spaces around it count toward its 30 units.
constexpr Rule kCompany[] = {
    text("name", "name", kNameUnits),
    choice("logo", "logo", isLogoOrNone, "errors.logoInvalid"),
    untrimmedText("address", "address", kAddressUnits),
    text("vatId", "vatId", kCodeUnits),
    text("email", "email", kEmailUnits),
    text("phone", "phone", kCodeUnits),
    text("iban", "iban", kCodeUnits),
    text("bic", "bic", kCodeUnits),
    text("bank", "bank", kNameUnits),
    number("vatRate", "vatRate", 0, kMostVatRate),
    untrimmedText("invoiceNumberPrefix", "invoiceNumberPrefix", kPrefixUnits),
    whole("nextInvoiceNumber", "nextInvoiceNumber", 1, kMostInvoiceNumber),
    whole("paymentTermDays", "paymentTermDays", 0, kMostPaymentTermDays),
    choice("roundingMode", "roundingMode", isNamed<model::parseRoundingMode>),
    whole("invoiceInlineItemLimit", "invoiceInlineItemLimit", kFewestInlineItems, kMostInlineItems),
    choice("currency", "currency", isNamed<model::parseCurrency>),
};

constexpr Rule kLiveHelp[] = {
    choice("mode", "liveHelpMode", isNamed<model::parseLiveHelpMode>),
    number("delayMs", "liveHelpDelayMs", 0, kMostHelpDelayMs),
};

// Each member is checked on its own here; whether the time range and the workday fit together is
// left to checkSettingsTogether.
constexpr Rule kSettings[] = {
    choice("headerClockStyle", "headerClockStyle", isNamed<model::parseHeaderClockStyle>),
    choice("timeInputMode", "timeInputMode", isNamed<model::parseTimeInputMode>),
    choice("timePickerMinTime", "timePickerMinTime", isTimeOfDayText, "errors.timeOfDayInvalid"),
    choice("timePickerMaxTime", "timePickerMaxTime", isTimeOfDayText, "errors.timeOfDayInvalid"),
    choice("timePickerMinuteStep", "timePickerMinuteStep", isMinuteStep),
    object("liveHelp", "liveHelp", kLiveHelp),
    whole("idleNudgeMinutes", "idleNudgeMinutes", 0, kMostIdleMinutes),
    whole("workdayStartMinutes", "workdayStartMinutes", 0, kLatestWorkdayStart),
    whole("workdayEndMinutes", "workdayEndMinutes", kWorkdayStep, kMinutesPerDay),
    whole("backupReminderDays", "backupReminderDays", kFewestReminderDays, kMostReminderDays),
    pointInTime("lastBackupAt"),
    pointInTime("backupReminderDismissedAt"),
};

constexpr Rule kTimer[] = {
    text("note", "note", kTimerNoteUnits),
};

// durationMs has no helper, so its Rule is written out; its Duration kind calls
// limits::entryDuration.
constexpr Rule kEntry[] = {
    text("note", "note", kEntryNoteUnits),
    pointInTime("startTime"),
    {.member = "durationMs", .field = "durationMs", .kind = Kind::Duration},
};

// weekdays must be an array whose every item is a whole number from 0 to 6; until may be null or
// "" for no end.
constexpr Rule kRepeat[] = {
    choice("freq", "repeatFreq", isNamed<model::parseRepeatFreq>),
    listOf(whole("weekdays", "weekdays", 0, 6)),
    nullable(choice("until", "until", isDateText, "errors.invalidDate")),
};

// A start that is no usable time is the one refusal blocked areas have for start and duration.
constexpr Rule kBlockedArea[] = {
    pointInTime("startTime", "errors.blockedAreaInvalid"),
    text("label", "label", kBlockedAreaLabelUnits),
    nullable(object("repeat", "repeat", kRepeat)),
    listOf(choice("exceptions", "exceptions", isDateText, "errors.invalidDate")),
};

// Names arrive with white space already collapsed and trimmed.
constexpr Rule kWorkspace[] = {
    untrimmedText("name", "workspaceName", kWorkspaceNameUnits),
};

// An unlisted Record value gets an empty table, so nothing about it is checked.
std::span<const Rule> rulesOf(Record record) {
  switch (record) {
    case Record::Project:
      return kProject;
    case Record::Activity:
      return kActivity;
    case Record::Customer:
      return kCustomer;
    case Record::Company:
      return kCompany;
    case Record::Settings:
      return kSettings;
    case Record::Timer:
      return kTimer;
    case Record::Entry:
      return kEntry;
    case Record::BlockedArea:
      return kBlockedArea;
    case Record::Workspace:
      return kWorkspace;
  }
  return {};
}

// ---- The checks --------------------------------------------------------------------------

// Whole bounds print without a fraction in the message and in the params the page receives.
nlohmann::json bound(double value) {
  // 1e6 is sent as the integer 1000000, while 0.5 stays a double.
  if (value != std::floor(value)) return value;
  return static_cast<std::int64_t>(value);
}

// The error's only parameter is the field label, for message keys that name just the field.
[[noreturn]] void refuse(std::string_view key, const Rule& rule) {
  throw UserError(std::string(key), {{"field", rule.field}});
}

bool isNotSet(const Json& value) {
  return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty());
}

// A number, or a numeric text, that is finite; nullopt for anything else (null or a boolean
// would convert to a plausible 0 or 1 and pass unnoticed).
std::optional<double> finiteNumber(const Json* value) {
  // Only numbers and strings go on to conversion; the finite result passes through js::round
  // before the callers' range checks.
  if (!value || (!value->is_number() && !value->is_string())) return std::nullopt;
  const double number = js::toNumber(value);
  if (!std::isfinite(number)) return std::nullopt;
  return js::round(number);
}

bool isInstant(double ms) {
  return ms >= static_cast<double>(kEarliestInstant) && ms <= static_cast<double>(kLatestInstant);
}

// Declared ahead because Object rules in checkValue recurse into member tables.
void checkMembersOf(std::span<const Rule> rules, const Json& object);

void checkValue(const Rule& rule, const Json& value) {
  switch (rule.kind) {
    // Non-strings pass here; the length is counted in UTF-16 units after js::trim unless the rule
    // is untrimmed.
    case Kind::Text: {
      if (!value.is_string()) return;
      const auto& text = value.get_ref<const std::string&>();
      const auto units = js::utf16Length(rule.trimmed ? js::trim(text) : std::string_view(text));
      if (static_cast<double>(units) > rule.max) {
        throw UserError("errors.textTooLong", {{"field", rule.field}, {"max", bound(rule.max)}});
      }
      return;
    }
    case Kind::Number: {
      const double number = js::toNumber(value);
      // NaN and infinities fail isfinite, so a value that converts to no number is refused like
      // one out of range; for paymentTermDays, 0 to 365, the value 2.5 fails the floor test and
      // gets errors.wholeNumberOutOfRange.
      const bool inRange = std::isfinite(number) && number >= rule.min && number <= rule.max &&
                           (!rule.whole || number == std::floor(number));
      if (!inRange) {
        throw UserError(
            rule.whole ? "errors.wholeNumberOutOfRange" : "errors.numberOutOfRange",
            {{"field", rule.field}, {"min", bound(rule.min)}, {"max", bound(rule.max)}});
      }
      return;
    }
    case Kind::Choice:
      if (!rule.accepts(value)) refuse(rule.refusal, rule);
      return;
    case Kind::Instant:
      // An empty refusal lets instant report which fault it was; a set refusal, as for blocked
      // areas, replaces every fault with that one key, with no field parameter.
      if (rule.refusal.empty()) {
        instant(&value);
      } else if (const auto ms = finiteNumber(&value); !ms || !isInstant(*ms)) {
        throw UserError(std::string(rule.refusal));
      }
      return;
    case Kind::Duration:
      // Only the throw matters; the returned duration is discarded.
      entryDuration(&value);
      return;
    case Kind::Object:
      // A non-object is refused; inside an object, only the members present are checked, by
      // recursion.
      if (!value.is_object()) refuse("errors.valueNotOffered", rule);
      checkMembersOf(rule.members, value);
      return;
  }
}

void checkRule(const Rule& rule, const Json& value) {
  // Not-set is tested before the list and kind checks, so a nullable list or object may be null or
  // ""; otherwise a list must be an array, each item checked against the same rule.
  if (rule.nullable && isNotSet(value)) return;
  if (!rule.list) {
    checkValue(rule, value);
    return;
  }
  if (!value.is_array()) refuse("errors.valueNotOffered", rule);
  for (const auto& item : value) checkValue(rule, item);
}

void checkMembersOf(std::span<const Rule> rules, const Json& object) {
  // A non-object passes silently here, and members without a rule or absent from the object are
  // never looked at.
  if (!object.is_object()) return;
  for (const auto& rule : rules) {
    const auto found = object.find(std::string(rule.member));
    if (found != object.end()) checkRule(rule, *found);
  }
}

}  // namespace

void checkMembers(Record record, const model::Json& object) {
  checkMembersOf(rulesOf(record), object);
}

void checkMember(Record record, std::string_view member, const model::Json& value) {
  for (const auto& rule : rulesOf(record)) {
    // A member with no rule passes without a check; every rule with that name applies.
    if (rule.member == member) checkRule(rule, value);
  }
}

void checkSettingsTogether(const model::Json& settings) {
  // Normalisation falls back to the default range and workday where these do not hold, so
  // whatever it would replace is refused here.
  const auto kept = model::normalizeSettings(&settings);
  // A minimum time that normalisation would not keep, for example one after the maximum, comes
  // back changed; a missing member falls back to the kept value and passes.
  if (settings.value("timePickerMinTime", kept.timePickerMinTime) != kept.timePickerMinTime) {
    throw UserError("errors.timeRangeInverted");
  }
  // Snaps a submitted minute count to the kWorkdayStep grid as round(minutes / step) * step, so a
  // value within half a step of the kept one passes; a missing member falls back to the kept
  // value.
  const auto onGrid = [&](const char* member, int fallback) {
    const double minutes = js::toNumber(settings.value(member, Json(fallback)));
    return static_cast<int>(js::round(minutes / kWorkdayStep)) * kWorkdayStep;
  };
  // If normalisation replaced either bound, the submitted workday did not hold.
  if (onGrid("workdayStartMinutes", kept.workdayStartMinutes) != kept.workdayStartMinutes ||
      onGrid("workdayEndMinutes", kept.workdayEndMinutes) != kept.workdayEndMinutes) {
    throw UserError("errors.workdayTooShort");
  }
}

model::Ms instant(const model::Json* value) {
  const auto ms = finiteNumber(value);
  // Two faults are told apart: no finite number gives errors.invalidDateTime, and a number outside
  // the range gives an error naming the first and last allowed years.
  if (!ms) throw UserError("errors.invalidDateTime");
  if (!isInstant(*ms)) {
    throw UserError("errors.dateOutOfRange", {{"from", kEarliestYear}, {"to", kLatestYear}});
  }
  return static_cast<model::Ms>(*ms);
}

model::Ms entryDuration(const model::Json* value) {
  const auto ms = finiteNumber(value);
  // Zero and negative durations are refused before the upper bound, which is reported in days.
  if (!ms || *ms <= 0) throw UserError("errors.invalidDuration");
  if (*ms > static_cast<double>(kLongestEntryMs)) {
    throw UserError("errors.durationTooLong", {{"days", kLongestEntryDays}});
  }
  return static_cast<model::Ms>(*ms);
}

}  // namespace tikra::limits
