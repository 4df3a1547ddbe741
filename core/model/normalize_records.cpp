#include <algorithm>

#include "core/model/normalize_parts.h"
#include "core/model/read_fields.h"

namespace tikra::model {
namespace detail {
namespace {

std::string nameOr(Json* value, const std::string& fallback) {
  std::string name = takeTrimmed(value);
  return name.empty() ? fallback : name;
}

// A reference to another record that is kept only when it names a record kept before.
std::optional<std::string> takeReference(Json* value, const IdSet& kept) {
  if (!isString(value) || !kept.contains(value->get_ref<const std::string&>())) return std::nullopt;
  return takeString(value);
}

std::optional<std::string> takeFittingActivity(Json* value, std::string_view projectId,
                                               const ActivityIndex& activities) {
  if (!isString(value)) return std::nullopt;
  const auto it = activities.find(value->get_ref<const std::string&>());
  if (it == activities.end() || !activityFitsProject(*it->second, projectId)) return std::nullopt;
  return takeString(value);
}

// Records are kept only with a string id and a string name; both are checked before anything
// is moved out of the record.
bool hasIdAndName(const Json* id, const Json* name) {
  return isString(id) && isString(name);
}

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

const Json* lookUp(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

std::optional<Customer> takeCustomer(Json& value, Ms nowMs, const DefaultNames& names) {
  if (!value.is_object() || !hasIdAndName(lookUp(value, "id"), lookUp(value, "name"))) {
    return std::nullopt;
  }
  auto members = splitMembers(value, kCustomerNames);
  auto& known = members.known;
  Customer customer;
  customer.id = takeString(known[kCId]);
  customer.name = nameOr(known[kCName], names.unnamedCustomer);
  customer.address = takeString(known[kCAddress]);
  customer.email = takeTrimmed(known[kCEmail]);
  customer.number = takeTrimmed(known[kCNumber]);
  customer.createdAt = instant(known[kCCreatedAt]).value_or(nowMs);
  customer.managed = isTrue(known[kCManaged]);
  customer.extra = std::move(members.extra);
  return customer;
}

std::optional<Project> takeProject(Json& value, const IdSet& customers, Ms nowMs,
                                   const DefaultNames& names) {
  if (!value.is_object() || !hasIdAndName(lookUp(value, "id"), lookUp(value, "name"))) {
    return std::nullopt;
  }
  auto members = splitMembers(value, kProjectNames);
  auto& known = members.known;
  Project project;
  project.id = takeString(known[kPId]);
  project.name = nameOr(known[kPName], names.unnamedProject);
  if (isString(known[kPColor])) {
    project.color = parseProjectColor(known[kPColor]->get_ref<const std::string&>());
  }
  project.defaultActivityId = takeOptionalString(known[kPDefaultActivityId]);
  project.createdAt = instant(known[kPCreatedAt]).value_or(nowMs);
  project.hourlyRate = std::max(0.0, finiteNumber(known[kPHourlyRate]).value_or(0));
  project.budget = readBudget(known[kPBudget]);
  project.customerId = takeReference(known[kPCustomerId], customers);
  project.managed = isTrue(known[kPManaged]);
  project.archived = isTrue(known[kPArchived]);
  project.extra = std::move(members.extra);
  return project;
}

std::optional<Activity> takeActivity(Json& value, const IdSet& projects, Ms nowMs,
                                     const DefaultNames& names) {
  if (!value.is_object() || !hasIdAndName(lookUp(value, "id"), lookUp(value, "name"))) {
    return std::nullopt;
  }
  // A project id that is not a string reads as "shared"; a string must name a kept project.
  const Json* projectId = lookUp(value, "projectId");
  if (isString(projectId) && !projects.contains(projectId->get_ref<const std::string&>())) {
    return std::nullopt;
  }
  auto members = splitMembers(value, kActivityNames);
  auto& known = members.known;
  Activity activity;
  activity.id = takeString(known[kAId]);
  activity.projectId = takeOptionalString(known[kAProjectId]);
  activity.name = nameOr(known[kAName], names.unnamedActivity);
  activity.billable = !isFalse(known[kABillable]);
  // Absent, null and "" all mean "no own rate"; so does a rate that is not a valid amount.
  if (!isUnset(known[kAHourlyRate])) {
    const auto rate = finiteNumber(known[kAHourlyRate]);
    if (rate && *rate >= 0) activity.hourlyRate = *rate;
  }
  activity.archived = isTrue(known[kAArchived]);
  activity.createdAt = instant(known[kACreatedAt]).value_or(nowMs);
  activity.updatedAt = optionalInstant(known[kAUpdatedAt]);
  activity.managed = isTrue(known[kAManaged]);
  activity.extra = std::move(members.extra);
  return activity;
}

std::optional<Entry> takeEntry(Json& value, const IdSet& projects,
                               const ActivityIndex& activities) {
  if (!value.is_object()) return std::nullopt;
  auto members = splitMembers(value, kEntryNames);
  auto& known = members.known;
  const Json* projectId = known[kEProjectId];
  const auto startTime = instant(known[kEStartTime]);
  const auto durationMs = instant(known[kEDurationMs]);
  if (!isString(known[kEId]) || !isString(projectId) ||
      !projects.contains(projectId->get_ref<const std::string&>()) || !startTime || !durationMs) {
    return std::nullopt;
  }
  Entry entry;
  entry.id = takeString(known[kEId]);
  entry.projectId = takeString(known[kEProjectId]);
  entry.activityId = takeFittingActivity(known[kEActivityId], entry.projectId, activities);
  entry.startTime = *startTime;
  entry.durationMs = *durationMs;
  entry.note = takeString(known[kENote]);
  entry.billable = !isFalse(known[kEBillable]);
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

std::optional<ActiveTimer> takeActiveTimer(Json* value, const IdSet& projects,
                                           const ActivityIndex& activities) {
  if (value == nullptr || !value->is_object()) return std::nullopt;
  auto members = splitMembers(*value, kTimerNames);
  auto& known = members.known;
  const auto startedAt = instant(known[kTStartedAt]);
  if (!startedAt) return std::nullopt;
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

std::optional<Json> takeInvoice(Json& value) {
  if (!value.is_object() || !isString(lookUp(value, "id")) || !isString(lookUp(value, "number"))) {
    return std::nullopt;
  }
  value.erase("discardable");
  const Json* statusValue = lookUp(value, "status");
  const bool canceled =
      isString(statusValue) && statusValue->get_ref<const std::string&>() == "canceled";
  value["status"] = canceled ? "canceled" : "issued";
  // A cancellation time without a cancellation means nothing; "not set" stays null.
  const Json* canceledAt = lookUp(value, "canceledAt");
  const auto canceledMs =
      canceled && !isUnset(canceledAt) ? finiteNumber(canceledAt) : std::nullopt;
  value["canceledAt"] = canceledMs ? Json(*canceledMs) : Json(nullptr);
  const auto sentAt = finiteNumber(lookUp(value, "sentAt"));
  value["sentAt"] = sentAt && *sentAt > 0 ? Json(*sentAt) : Json(nullptr);
  return std::move(value);
}

}  // namespace detail

bool activityFitsProject(const Activity& activity, std::string_view projectId) {
  return !activity.projectId || *activity.projectId == projectId;
}

}  // namespace tikra::model
