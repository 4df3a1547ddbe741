/*
 * Reads the stored settings object into a Settings value member by member. A missing or unusable
 * member falls back to its own default, and nothing fails the whole object. Members are found
 * through kSettingsNames indexed by SettingsField, and unknown members pass into `extra`. Most
 * flags stay true unless they are stored as false, a few need an explicit true, and
 * onboardingCompleted uses js::truthy. Numbers are snapped or clamped to the ranges in limits.h.
 */
#include <algorithm>

#include "core/model/limits.h"
#include "core/model/local_date.h"
#include "core/model/normalize_parts.h"
#include "core/model/read_fields.h"
#include "core/util/js.h"

namespace tikra::model {
namespace detail {
namespace {

enum SettingsField {
  kOnboardingCompleted,
  kConfirmEntryDelete,
  kShowCalendarJump,
  kShowHeaderClock,
  kHeaderClockStyle,
  kHeaderActionsCollapsed,
  kCollapseRepeatedNotes,
  kTimesheetTwoColumns,
  kIdleNudgeEnabled,
  kIdleNudgeMinutes,
  kTimeInputMode,
  kTimePickerMinTime,
  kTimePickerMaxTime,
  kTimePickerMinuteStep,
  kLiveHelp,
  kWorkdayStartMinutes,
  kWorkdayEndMinutes,
  kBackupReminderEnabled,
  kEncryptBackups,
  kBackupReminderDays,
  kLastBackupAt,
  kBackupReminderDismissedAt,
  kSettingsFieldCount
};

constexpr std::array<std::string_view, kSettingsFieldCount> kSettingsNames{
    "onboardingCompleted",      "confirmEntryDelete",   "showCalendarJump",
    "showHeaderClock",          "headerClockStyle",     "headerActionsCollapsed",
    "collapseRepeatedNotes",    "timesheetTwoColumns",  "idleNudgeEnabled",
    "idleNudgeMinutes",         "timeInputMode",        "timePickerMinTime",
    "timePickerMaxTime",        "timePickerMinuteStep", "liveHelp",
    "workdayStartMinutes",      "workdayEndMinutes",    "backupReminderEnabled",
    "encryptBackups",           "backupReminderDays",   "lastBackupAt",
    "backupReminderDismissedAt"};

// readLiveHelp indexes `known` by position, so indices 0 to 3 must follow this order.
constexpr std::array<std::string_view, 4> kLiveHelpNames{"enabled", "mode", "delayMs",
                                                         "showDisabledHints"};

constexpr int kDefaultWorkdayStart = 480;
constexpr int kDefaultWorkdayEnd = 1020;
using limits::kWorkdayStep;

template <typename J>
std::string readTimeOfDay(J* value, std::string_view fallback) {
  // The stored text is kept only when isTimeOfDay accepts it; otherwise the fallback is used.
  if (isString(value) && model::isTimeOfDay(textOf(*value))) return takeString(value);
  return std::string(fallback);
}

template <typename J>
LiveHelp readLiveHelp(J* value) {
  LiveHelp help;
  // A missing or non-object member gives the LiveHelp defaults.
  if (value == nullptr || !value->is_object()) return help;
  auto members = splitMembers(*value, kLiveHelpNames);
  help.enabled = !isFalse(members.known[0]);
  help.mode = readEnum(members.known[1], parseLiveHelpMode, LiveHelpMode::Compact);
  const auto delay = finiteNumber(members.known[2]);
  // A missing, non-finite or negative delay becomes 450.
  help.delayMs = delay && *delay >= 0 ? *delay : 450;
  help.showDisabledHints = !isFalse(members.known[3]);
  return help;
}

int roundToStep(double minutes) {
  // Snaps to the nearest multiple of kWorkdayStep; with a step of 15, 487 / 15 = 32.47 rounds to
  // 32, giving 480.
  return static_cast<int>(js::round(minutes / kWorkdayStep)) * kWorkdayStep;
}

// Both edges or neither: a half-valid pair falls back to the default day as a whole. The gap is
// checked on the stored values as well as on the rounded ones, so a pair that only reaches 15
// minutes by rounding (1430–1440) is not stretched into a day it never described.
void applyWorkday(Settings& settings, const Json* start, const Json* end) {
  // When both are absent the Settings defaults stay, and there is nothing to check.
  if (start == nullptr && end == nullptr) return;
  const auto rawStart = finiteNumber(start);
  const auto rawEnd = finiteNumber(end);
  // If either edge is unreadable, or the stored gap is shorter than one step, both edges keep
  // their defaults.
  if (!rawStart || !rawEnd || *rawEnd - *rawStart < kWorkdayStep) return;
  // Clamping to ±1e6 before dividing keeps the rounded value within int. The start then lies in
  // [0, kLatestWorkdayStart]; for example -20 rounds to -15 and is raised to 0.
  const int startMinutes =
      std::clamp(roundToStep(std::clamp(*rawStart, -1e6, 1e6)), 0, limits::kLatestWorkdayStart);
  const int endMinutes =
      std::min(roundToStep(std::clamp(*rawEnd, -1e6, 1e6)), limits::kMinutesPerDay);
  // Clamping can close the gap: start -100 and end -50 pass the first check, but the start becomes
  // 0 and the end becomes -45, so both edges keep their defaults.
  if (endMinutes - startMinutes < kWorkdayStep) return;
  settings.workdayStartMinutes = startMinutes;
  settings.workdayEndMinutes = endMinutes;
}

int readMinuteStep(const Json* value) {
  const auto step = finiteNumber(value);
  // Only an exact member of kTimePickerMinuteSteps is accepted, so 7.5 or "15" falls back to 15.
  for (int allowed : kTimePickerMinuteSteps) {
    if (step && *step == allowed) return allowed;
  }
  return 15;
}

}  // namespace

template <typename J>
Settings takeSettings(J* value) {
  Settings settings;
  // A missing or non-object settings member gives a default Settings with an empty `extra`.
  if (value == nullptr || !value->is_object()) return settings;
  auto members = splitMembers(*value, kSettingsNames);
  auto& known = members.known;
  // This is the only setting read with js::truthy instead of isTrue or isFalse.
  settings.onboardingCompleted = js::truthy(known[kOnboardingCompleted]);
  settings.confirmEntryDelete = !isFalse(known[kConfirmEntryDelete]);
  settings.showCalendarJump = !isFalse(known[kShowCalendarJump]);
  settings.showHeaderClock = !isFalse(known[kShowHeaderClock]);
  settings.headerClockStyle =
      readEnum(known[kHeaderClockStyle], parseHeaderClockStyle, HeaderClockStyle::Analog);
  settings.headerActionsCollapsed = isTrue(known[kHeaderActionsCollapsed]);
  settings.collapseRepeatedNotes = !isFalse(known[kCollapseRepeatedNotes]);
  settings.timesheetTwoColumns = isTrue(known[kTimesheetTwoColumns]);
  settings.idleNudgeEnabled = !isFalse(known[kIdleNudgeEnabled]);
  // An absent member keeps the Settings default, a present one that is not a whole number gives 0,
  // and negatives are raised to 0.
  if (known[kIdleNudgeMinutes] != nullptr) {
    settings.idleNudgeMinutes =
        std::max<std::int64_t>(0, wholeNumber(known[kIdleNudgeMinutes]).value_or(0));
  }
  settings.timeInputMode =
      readEnum(known[kTimeInputMode], parseTimeInputMode, TimeInputMode::Select);
  settings.timePickerMinTime = readTimeOfDay(known[kTimePickerMinTime], "06:00");
  settings.timePickerMaxTime = readTimeOfDay(known[kTimePickerMaxTime], "22:00");
  // The times are compared as text, which for zero-padded HH:MM is time order. A reversed pair
  // resets both, so 23:00 with 07:00 becomes 06:00 to 22:00.
  if (settings.timePickerMinTime > settings.timePickerMaxTime) {
    settings.timePickerMinTime = "06:00";
    settings.timePickerMaxTime = "22:00";
  }
  settings.timePickerMinuteStep = readMinuteStep(known[kTimePickerMinuteStep]);
  settings.liveHelp = readLiveHelp(known[kLiveHelp]);
  applyWorkday(settings, known[kWorkdayStartMinutes], known[kWorkdayEndMinutes]);
  settings.backupReminderEnabled = !isFalse(known[kBackupReminderEnabled]);
  settings.encryptBackups = !isFalse(known[kEncryptBackups]);
  // A missing or fractional value becomes 14 before it is clamped into the reminder-day limits.
  settings.backupReminderDays = static_cast<int>(
      std::clamp<std::int64_t>(wholeNumber(known[kBackupReminderDays]).value_or(14),
                               limits::kFewestReminderDays, limits::kMostReminderDays));
  // A missing time gives 0, which also serves as the floor for negative times.
  settings.lastBackupAt = std::max<Ms>(0, instant(known[kLastBackupAt]).value_or(0));
  settings.backupReminderDismissedAt =
      std::max<Ms>(0, instant(known[kBackupReminderDismissedAt]).value_or(0));
  settings.extra = std::move(members.extra);
  return settings;
}

template Settings takeSettings(Json* value);
template Settings takeSettings(const Json* value);

}  // namespace detail

// The public entry uses the const instantiation, so the caller's Json is only read.
Settings normalizeSettings(const Json* value) {
  return detail::takeSettings(value);
}

}  // namespace tikra::model
