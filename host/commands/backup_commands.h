// Making and restoring backups of the page's workspace (serial queue):
//   backup_download {safety?}     → the download answer (host/downloads/offered_file.h) and
//       {encrypted}; a backup (not a safety backup) sets `lastBackupAt`.
//   backup_store {folder}         → {fileName, encrypted}: a new backup in the backup folder
//       (errors as the folder commands, bare codes); sets `lastBackupAt`.
//   backup_reminder               → {status: "disabled"|"due"|"current"}, for the start-up notice.
//   backup_inspect {text} | {folder, fileName}, {password?} →
//       {needsPassword, problem, workspace, holdsData}: what the restore dialog needs to know
//       before it asks. `needsPassword`: an encrypted backup that neither the password given
//       nor the current data key opens (then the rest says nothing about it); `problem` a
//       problem code or null; `workspace` the backup's {id, name, type, link?} or null;
//       `holdsData` whether the current workspace holds data, so a safety backup will be made.
//   backup_restore {text} | {folder, fileName}, {password?}, {mode: "everything"|"dataOnly"} →
//       {dropped, droppedTotal, preferences, safety}: the safety backup first — into the
//       backup folder set in the preferences, else as a download — and nothing is restored
//       when it fails (errors.safetyBackupFailed); `safety` is null (nothing to back up),
//       {fileName} or the download answer; `preferences` the backup's {locale, theme} for
//       "everything", else null. The page reloads afterwards.
// Texts: errors.importFileTooLarge, errors.backupReadFailed, errors.<problem code>,
// backup.password.mismatch, errors.backupFilesFailed, errors.persistFailed.
#pragma once

#include "host/bridge/dispatcher.h"
#include "host/commands/core_commands.h"
#include "host/downloads/offered_file.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

inline constexpr std::string_view kBackupFolderKey = "tikranext.backupFolder";

void registerBackupCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                            host::Downloads downloads, Clock now = systemClock);

}  // namespace tikra::commands
