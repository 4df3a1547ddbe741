/*
 * Turns one stored JSON record at a time into a typed customer, project, activity, entry, running
 * timer or invoice, and returns nullopt when loading would drop that record. Each take function
 * first checks the members it cannot do without. It then splits the object through a fixed name
 * table into known members and `extra`, and fills the typed fields from the known ones. References
 * are checked against the ids of records kept earlier. Callers must therefore take customers
 * before projects, projects before activities, and activities before entries and timers. Each
 * template is built here for both Json and const Json.
 */
#include <algorithm>

#include "core/model/normalize_parts.h"
#include "core/model/read_fields.h"

namespace tikra::model {
namespace detail {
namespace {

template <typename J>
std::string nameOr(J* value, const std::string& fallback) {
  // A name that trims to empty falls back to the default; for example "   " becomes the caller's
  // unnamed default.
  std::string name = takeTrimmed(value);
  return name.empty() ? fallback : name;
}

// A reference to another record that is kept only when it names a record kept before.
template <typename J>
std::optional<std::string> takeReference(J* value, const IdSet& kept) {
  // The text is read before takeString so the check sees it first. Null, a number, or an id
  // missing from `kept` all give nullopt, so only the reference is lost and the record that holds
  // it stays.
  if (!isString(value) || !kept.contains(textOf(*value))) return std::nullopt;
  return takeString(value);
}

// Keeps an activity id only when the index knows it and that activity is shared or belongs to
// `projectId`. Otherwise the id is cleared and the entry or timer that holds it stays.
template <typename J>
std::optional<std::string> takeFittingActivity(J* value, std::string_view projectId,
                                               const ActivityIndex& activities) {
  if (!isString(value)) return std::nullopt;
  const auto it = activities.find(textOf(*value));
  if (it == activities.end() || !activityFitsProject(*it->second, projectId)) return std::nullopt;
  return takeString(value);
}

// Records are kept only with a string id and a string name; both are checked before anything
// is moved out of the record.
bool hasIdAndName(const Json* id, const Json* name) {
  return isString(id) && isString(name);
}

// Each enum value indexes both its name array and `members.known`, so the enum and array orders
// must match. The final count member sizes the array.
enum CustomerField { kCId, kCName, kCAddress, kCEmail, kCNumber, kCCreatedAt, kCManaged, kCCount };
constexpr std::array<std::string_view, kCCount> kCustomerNames{
    "id", "name", "address", "email", "number", "createdAt", "managed"};

enum ProjectField {
  kPId,
  kPName,
  kPColor,
  kPDefaultActivityId,
  kPCreatedAt,
  kPHourlyRate,
  kPBudget,
  kPCustomerId,
  kPManaged,
  kPArchived,
  kPCount
};
constexpr std::array<std::string_view, kPCount> kProjectNames{
    "id",         "name",   "color",      "defaultActivityId", "createdAt",
    "hourlyRate", "budget", "customerId", "managed",           "archived"};

enum ActivityField {
  kAId,
  kAProjectId,
  kAName,
  kABillable,
  kAHourlyRate,
  kAArchived,
  kACreatedAt,
  kAUpdatedAt,
  kAManaged,
  kACount
};
constexpr std::array<std::string_view, kACount> kActivityNames{
    "id",       "projectId", "name",      "billable", "hourlyRate",
    "archived", "createdAt", "updatedAt", "managed"};

enum EntryField {
  kEId,
  kEProjectId,
  kEActivityId,
  kEStartTime,
  kEDurationMs,
  kENote,
  kEBillable,
  kECreatedAt,
  kEUpdatedAt,
  kEInvoiced,
  kEInvoiceId,
  kEExternalLock,
  kEManaged,
  kEManagedGroup,
  kECount
};
constexpr std::array<std::string_view, kECount> kEntryNames{
    "id",        "projectId", "activityId", "startTime", "durationMs",   "note",    "billable",
    "createdAt", "updatedAt", "invoiced",   "invoiceId", "externalLock", "managed", "managedGroup"};

enum TimerField { kTProjectId, kTActivityId, kTStartedAt, kTNote, kTBillable, kTCount };
constexpr std::array<std::string_view, kTCount> kTimerNames{"projectId", "activityId", "startedAt",
                                                            "note", "billable"};

// Gives nullptr for an absent key, which isString and isUnset then read as not set.
const Json* lookUp(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

template <typename J>
std::optional<Customer> takeCustomer(J& value, Ms nowMs, const DefaultNames& names) {
  // The refusal happens on the raw object, before splitMembers runs.
  if (!value.is_object() || !hasIdAndName(lookUp(value, "id"), lookUp(value, "name"))) {
    return std::nullopt;
  }
  auto members = splitMembers(value, kCustomerNames);
  auto& known = members.known;
  Customer customer;
  customer.id = takeString(known[kCId]);
  // The name is known to be a string here, but it can still trim to empty.
  customer.name = nameOr(known[kCName], names.unnamedCustomer);
  customer.address = takeString(known[kCAddress]);
  customer.email = takeTrimmed(known[kCEmail]);
  customer.number = takeTrimmed(known[kCNumber]);
  // A missing or unreadable creation time becomes the load time `nowMs`.
  customer.createdAt = instant(known[kCCreatedAt]).value_or(nowMs);
  customer.managed = isTrue(known[kCManaged]);
  customer.extra = std::move(members.extra);
  return customer;
}

template <typename J>
std::optional<Project> takeProject(J& value, const IdSet& customers, Ms nowMs,
                                   const DefaultNames& names) {
  if (!value.is_object() || !hasIdAndName(lookUp(value, "id"), lookUp(value, "name"))) {
    return std::nullopt;
  }
  auto members = splitMembers(value, kProjectNames);
  auto& known = members.known;
  Project project;
  project.id = takeString(known[kPId]);
  project.name = nameOr(known[kPName], names.unnamedProject);
  // A color that is not a string leaves the Project's default color.
  if (isString(known[kPColor])) {
    project.color = parseProjectColor(textOf(*known[kPColor]));
  }
  project.defaultActivityId = takeOptionalString(known[kPDefaultActivityId]);
  project.createdAt = instant(known[kPCreatedAt]).value_or(nowMs);
  // A missing or non-finite rate gives 0, and a negative one is raised to 0; for example -5
  // becomes 0.
  project.hourlyRate = std::max(0.0, finiteNumber(known[kPHourlyRate]).value_or(0));
  project.budget = readBudget(known[kPBudget]);
  // A customer id that was not kept is cleared, but the project itself is kept.
  project.customerId = takeReference(known[kPCustomerId], customers);
  project.managed = isTrue(known[kPManaged]);
  project.archived = isTrue(known[kPArchived]);
  project.extra = std::move(members.extra);
  return project;
}

template <typename J>
std::optional<Activity> takeActivity(J& value, const IdSet& projects, Ms nowMs,
                                     const DefaultNames& names) {
  if (!value.is_object() || !hasIdAndName(lookUp(value, "id"), lookUp(value, "name"))) {
    return std::nullopt;
  }
  // A project id that is not a string reads as "shared"; a string must name a kept project.
  const Json* projectId = lookUp(value, "projectId");
  // Unlike a project's customer, a dangling project id drops the whole activity.
  if (isString(projectId) && !projects.contains(textOf(*projectId))) {
    return std::nullopt;
  }
  auto members = splitMembers(value, kActivityNames);
  auto& known = members.known;
  Activity activity;
  activity.id = takeString(known[kAId]);
  activity.projectId = takeOptionalString(known[kAProjectId]);
  activity.name = nameOr(known[kAName], names.unnamedActivity);
  // Billable stays true unless the record says false.
  activity.billable = !isFalse(known[kABillable]);
  // Absent, null and "" all mean "no own rate"; so does a rate that is not a valid amount.
  if (!isUnset(known[kAHourlyRate])) {
    const auto rate = finiteNumber(known[kAHourlyRate]);
    // A negative rate leaves the activity without its own rate, where a project would clamp it to
    // 0; for example -3 gives no rate and 0 gives a rate of 0.
    if (rate && *rate >= 0) activity.hourlyRate = *rate;
  }
  activity.archived = isTrue(known[kAArchived]);
  activity.createdAt = instant(known[kACreatedAt]).value_or(nowMs);
  activity.updatedAt = optionalInstant(known[kAUpdatedAt]);
  activity.managed = isTrue(known[kAManaged]);
  activity.extra = std::move(members.extra);
  return activity;
}

template <typename J>
std::optional<Entry> takeEntry(J& value, const IdSet& projects, const ActivityIndex& activities) {
  // Here the checks read the split members, and an entry needs no name.
  if (!value.is_object()) return std::nullopt;
  auto members = splitMembers(value, kEntryNames);
  auto& known = members.known;
  const Json* projectId = known[kEProjectId];
  const auto startTime = instant(known[kEStartTime]);
  const auto durationMs = instant(known[kEDurationMs]);
  // A kept entry needs a string id, a project id that names a kept project, and both a start time
  // and a duration that read as instants.
  if (!isString(known[kEId]) || !isString(projectId) || !projects.contains(textOf(*projectId)) ||
      !startTime || !durationMs) {
    return std::nullopt;
  }
  Entry entry;
  entry.id = takeString(known[kEId]);
  entry.projectId = takeString(known[kEProjectId]);
  // The activity is checked against this entry's own project, so an activity that belongs to
  // another project is cleared.
  entry.activityId = takeFittingActivity(known[kEActivityId], entry.projectId, activities);
  entry.startTime = *startTime;
  entry.durationMs = *durationMs;
  entry.note = takeString(known[kENote]);
  entry.billable = !isFalse(known[kEBillable]);
  // Creation time falls back to the entry's start time, not to the load time.
  entry.createdAt = instant(known[kECreatedAt]).value_or(entry.startTime);
  entry.updatedAt = optionalInstant(known[kEUpdatedAt]);
  entry.invoiced = isTrue(known[kEInvoiced]);
  entry.invoiceId = takeOptionalString(known[kEInvoiceId]);
  // An outside lock means nothing on an entry that is not invoiced.
  entry.externalLock = entry.invoiced && isTrue(known[kEExternalLock]);
  entry.managed = isTrue(known[kEManaged]);
  entry.managedGroup = takeOptionalString(known[kEManagedGroup]);
  entry.extra = std::move(members.extra);
  return entry;
}

template <typename J>
std::optional<ActiveTimer> takeActiveTimer(J* value, const IdSet& projects,
                                           const ActivityIndex& activities) {
  // A null pointer (no "activeTimer" member) and a non-object both mean there is no timer.
  if (value == nullptr || !value->is_object()) return std::nullopt;
  auto members = splitMembers(*value, kTimerNames);
  auto& known = members.known;
  const auto startedAt = instant(known[kTStartedAt]);
  if (!startedAt) return std::nullopt;
  // A timer whose project was not kept is dropped whole; the start time is checked first.
  auto projectId = takeReference(known[kTProjectId], projects);
  if (!projectId) return std::nullopt;
  ActiveTimer timer;
  timer.projectId = std::move(*projectId);
  timer.activityId = takeFittingActivity(known[kTActivityId], timer.projectId, activities);
  timer.startedAt = *startedAt;
  timer.note = takeString(known[kTNote]);
  timer.billable = !isFalse(known[kTBillable]);
  timer.extra = std::move(members.extra);
  return timer;
}

template <typename J>
std::optional<InvoiceRecord> takeInvoice(J& value) {
  // An invoice needs only a string id and a string number; everything else stays as raw JSON.
  if (!value.is_object() || !isString(lookUp(value, "id")) || !isString(lookUp(value, "number"))) {
    return std::nullopt;
  }
  // The invoice is kept as a Json object, and only the members below are rewritten.
  Json invoice = takeValue(value);
  // "discardable" is never kept on a loaded invoice.
  invoice.erase("discardable");
  const Json* statusValue = lookUp(invoice, "status");
  const bool canceled = isString(statusValue) && textOf(*statusValue) == "canceled";
  // Any status other than the exact string "canceled" becomes "issued"; for example "draft" or a
  // missing status both give "issued".
  invoice["status"] = canceled ? "canceled" : "issued";
  // A cancellation time without a cancellation means nothing; "not set" stays null.
  const Json* canceledAt = lookUp(invoice, "canceledAt");
  const auto canceledMs =
      canceled && !isUnset(canceledAt) ? finiteNumber(canceledAt) : std::nullopt;
  invoice["canceledAt"] = canceledMs ? Json(*canceledMs) : Json(nullptr);
  const auto sentAt = finiteNumber(lookUp(invoice, "sentAt"));
  // A send time is kept only when it is finite and above 0; 0, a negative number or a non-number
  // all give null.
  invoice["sentAt"] = sentAt && *sentAt > 0 ? Json(*sentAt) : Json(nullptr);
  return InvoiceRecord(invoice);
}

// Because the template bodies live here, other files link against these instantiations for Json
// and for const Json.
template std::optional<Customer> takeCustomer(Json& value, Ms nowMs, const DefaultNames& names);
template std::optional<Project> takeProject(Json& value, const IdSet& customers, Ms nowMs,
                                            const DefaultNames& names);
template std::optional<Activity> takeActivity(Json& value, const IdSet& projects, Ms nowMs,
                                              const DefaultNames& names);
template std::optional<Entry> takeEntry(Json& value, const IdSet& projects,
                                        const ActivityIndex& activities);
template std::optional<ActiveTimer> takeActiveTimer(Json* value, const IdSet& projects,
                                                    const ActivityIndex& activities);
template std::optional<InvoiceRecord> takeInvoice(Json& value);
template std::optional<Customer> takeCustomer(const Json& value, Ms nowMs,
                                              const DefaultNames& names);
template std::optional<Project> takeProject(const Json& value, const IdSet& customers, Ms nowMs,
                                            const DefaultNames& names);
template std::optional<Activity> takeActivity(const Json& value, const IdSet& projects, Ms nowMs,
                                              const DefaultNames& names);
template std::optional<Entry> takeEntry(const Json& value, const IdSet& projects,
                                        const ActivityIndex& activities);
template std::optional<ActiveTimer> takeActiveTimer(const Json* value, const IdSet& projects,
                                                    const ActivityIndex& activities);
template std::optional<InvoiceRecord> takeInvoice(const Json& value);

}  // namespace detail

// An activity without a project id is shared and fits every project; otherwise the ids must match
// exactly.
bool activityFitsProject(const Activity& activity, std::string_view projectId) {
  return !activity.projectId || *activity.projectId == projectId;
}

}  // namespace tikra::model
