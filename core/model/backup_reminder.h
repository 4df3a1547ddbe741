// Whether the start-up notice asking for a backup is due.
// Due when no backup was ever made or the last one lies `backupReminderDays` days back, unless
// the reminder was dismissed on the same local calendar day as now; never when switched off.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/model/state.h"

namespace tikra::model {

enum class BackupReminderStatus { Disabled, Due, Current };

std::string_view toString(BackupReminderStatus status);  // "disabled", "due", "current"

BackupReminderStatus backupReminderStatus(const Settings& settings, std::int64_t nowMs);

}  // namespace tikra::model
