/*
 * Turns backup settings and the current time into a reminder status and names it. Being switched
 * off wins first, then the overdue test, then a dismissal on the same local day.
 */
#include "core/model/backup_reminder.h"

#include "core/model/local_date.h"
#include "core/model/time_units.h"

namespace tikra::model {

std::string_view toString(BackupReminderStatus status) {
  switch (status) {
    case BackupReminderStatus::Disabled:
      return "disabled";
    case BackupReminderStatus::Due:
      return "due";
    case BackupReminderStatus::Current:
      break;
  }
  return "current";
}

BackupReminderStatus backupReminderStatus(const Settings& settings, std::int64_t nowMs) {
  if (!settings.backupReminderEnabled) return BackupReminderStatus::Disabled;
  // lastBackupAt 0 means never. With backupReminderDays 7, a backup exactly 7 × kDayMs old is
  // already due.
  const bool overdue = settings.lastBackupAt == 0 ||
                       nowMs - settings.lastBackupAt >= settings.backupReminderDays * kDayMs;
  if (!overdue) return BackupReminderStatus::Current;
  // Local calendar dates are compared, so a dismissal at 23:00 stops counting after midnight.
  const bool dismissedToday = settings.backupReminderDismissedAt > 0 &&
                              localDateOf(settings.backupReminderDismissedAt) == localDateOf(nowMs);
  return dismissedToday ? BackupReminderStatus::Current : BackupReminderStatus::Due;
}

}  // namespace tikra::model
