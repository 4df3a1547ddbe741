// The backup folder commands (host/backup_folder/backup_folder.h), all on the serial queue, all
// arguments strings:
//   backup_save {folder, fileName, content} → null
//   backup_list {folder}                    → [{name, size, modifiedMs, safety, exportedAt,
//                                               encrypted, workspaceId, workspaceName, readable}]
//                                              newest first
//   backup_read {folder, fileName}          → the file's text
//   backup_delete {folder, fileName}        → null
// Errors are bare codes: nameInvalid, folderInvalid, folderMissing, tooLarge, exists, notFound,
// readFailed, writeFailed, deleteFailed. They work in both run modes: serve mode only listens
// on this machine, so a typed folder path means the same folder there.
#pragma once

#include "host/bridge/dispatcher.h"

namespace tikra::commands {

void registerBackupFolderCommands(bridge::Dispatcher& dispatcher);

}  // namespace tikra::commands
