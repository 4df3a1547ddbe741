/*
 * Registers four serial-queue commands that save, list, read and delete files in a backup folder
 * named by the page. withFolderErrors wraps each handler, so a BackupFolderError reaches the page
 * as its bare code, just as the backup commands report folder errors.
 */
#include "host/commands/backup_folder_commands.h"

#include "host/backup_folder/backup_folder.h"

namespace tikra::commands {

using bridge::Call;
using bridge::CommandError;
using bridge::Json;
using bridge::Runs;

namespace {

template <typename Handler>
bridge::Handler withFolderErrors(Handler handler) {
  // Captures the handler by value; only BackupFolderError is translated, and other exceptions pass
  // through.
  return [handler](const Call& call) -> Json {
    try {
      return handler(call);
    } catch (const host::BackupFolderError& error) {
      throw CommandError::code(error.code());
    }
  };
}

// Every command here reads its folder, and most their fileName, through this shorthand.
std::string text(const Call& call, const char* name) {
  return call.args.get<std::string>(name);
}

}  // namespace

void registerBackupFolderCommands(bridge::Dispatcher& dispatcher) {
  dispatcher.add("backup_save", Runs::Serial, withFolderErrors([](const Call& call) {
                   host::saveBackup(text(call, "folder"), text(call, "fileName"),
                                    text(call, "content"));
                   return Json();
                 }));
  dispatcher.add("backup_list", Runs::Serial, withFolderErrors([](const Call& call) {
                   // Starts as an empty array, so a folder without backups answers [] rather than
                   // null.
                   Json list = Json::array();
                   for (const auto& backup : host::listBackups(text(call, "folder"))) {
                     list.push_back(backup.toJson());
                   }
                   return list;
                 }));
  dispatcher.add("backup_read", Runs::Serial, withFolderErrors([](const Call& call) {
                   return Json(host::readBackup(text(call, "folder"), text(call, "fileName")));
                 }));
  dispatcher.add("backup_delete", Runs::Serial, withFolderErrors([](const Call& call) {
                   host::deleteBackup(text(call, "folder"), text(call, "fileName"));
                   return Json();
                 }));
}

}  // namespace tikra::commands
