/*
 * Registers the backup commands: making a backup as a download or into the backup folder,
 * reporting the reminder state, inspecting a chosen backup and restoring it. Each command finds
 * the caller's core session through CoreSessions, with language and theme from the site
 * preferences and the key from the security backup key. Backups made on request record
 * lastBackupAt through noteBackupMade. Restore opens and validates the chosen document, then makes
 * a safety backup of the current data, and only then restores, so a failure at any earlier step
 * leaves data unchanged.
 */
#include "host/commands/backup_commands.h"

#include "core/model/backup_reminder.h"
#include "core/safety/backup_names.h"
#include "core/safety/backup_service.h"
#include "core/safety/backup_validation.h"
#include "core/text/display_preferences.h"
#include "host/backup_folder/backup_folder.h"

namespace tikra::commands {

using bridge::Call;
using bridge::CommandError;
using bridge::Json;
using bridge::Runs;

namespace {

// Read fresh on each call, so each backup carries the language and theme current when it is made.
safety::BackupPreferences currentPreferences(store::KeyValueStore& preferences) {
  return {text::readLanguagePreference(preferences), text::readThemePreference(preferences)};
}

// The folder commands' codes reach the page as the same bare codes.
template <typename Action>
auto inFolder(Action action) {
  // Only BackupFolderError is translated; any other exception passes through unchanged.
  try {
    return action();
  } catch (const host::BackupFolderError& error) {
    throw CommandError::code(error.code());
  }
}

// Records the time with "settings" marked as the changed part, then requests persistent storage
// from the tracker.
void noteBackupMade(store::Tracker& tracker, model::Ms now) {
  tracker.change([now](model::State& state) { state.settings.lastBackupAt = now; }, {"settings"});
  tracker.requestPersistentStorage();
}

// The backup the page chose: its text, or a file in the backup folder.
model::Json chosenBackup(const Call& call) {
  // A "text" argument wins. Only without it are folder and fileName read, and then both are
  // needed.
  if (auto text = call.args.optional<std::string>("text")) return safety::parseBackupText(*text);
  const auto folder = call.args.get<std::string>("folder");
  const auto fileName = call.args.get<std::string>("fileName");
  return safety::parseBackupText(inFolder([&] { return host::readBackup(folder, fileName); }));
}

// Gives null unless the document is an object whose "workspace" is an object with a non-empty
// string "id"; for example, {"workspace": {"id": ""}} gives null. Dumping and re-parsing produces
// the bridge Json value returned.
Json workspaceOf(const model::Json& document) {
  if (!document.is_object()) return nullptr;
  const auto workspace = document.find("workspace");
  if (workspace == document.end() || !workspace->is_object()) return nullptr;
  const auto id = workspace->find("id");
  if (id == workspace->end() || !id->is_string() || id->get_ref<const std::string&>().empty()) {
    return nullptr;
  }
  return Json::parse(workspace->dump());
}

// Made before anything is restored over data; a failure stops the restore unchanged.
Json safetyBackup(host::CoreSession& core, store::KeyValueStore& preferences,
                  const safety::BackupKey& key, const host::Downloads& downloads, model::Ms now) {
  auto& tracker = core.tracker();
  // With no data to protect, no file is made and the answer's safety field is null.
  if (!safety::holdsData(tracker.state())) return nullptr;
  auto& store = core.initializedStore();
  const auto made =
      safety::makeBackupDocument(tracker, store, currentPreferences(preferences), now, key);
  // With no backup folder preference, or an empty one, the safety backup is offered as a download.
  // Otherwise it goes into the folder, passing true where backup_store passes false.
  const auto folder = preferences.get(kBackupFolderKey).value_or("");
  if (folder.empty()) {
    return downloads.offer(
        {safety::safetyBackupDownloadName(now, made.encrypted), "application/json", made.text});
  }
  try {
    return {{"fileName", host::storeNewBackup(folder, made.text, true, made.encrypted, now,
                                              store.activeWorkspace().id)}};
  } catch (const host::BackupFolderError&) {
    // The folder failure becomes a text key rather than a bare code. Because it is thrown before
    // restoreBackup, nothing is restored.
    throw UserError("errors.safetyBackupFailed");
  }
}

// The chosen backup, an encrypted one opened with the password given or the current key.
std::optional<model::Json> openedBackup(const Call& call, const safety::BackupKey& key) {
  // Without a password, the document is opened with the current key only. An empty result is what
  // callers read as "needs a password".
  auto document = chosenBackup(call);
  const auto password = call.args.optional<std::string>("password");
  if (!password) return safety::openBackup(std::move(document), key);
  const safety::Secret secret(*password);
  return safety::openBackup(std::move(document), key, &secret);
}

safety::RestoreMode restoreMode(const Call& call) {
  const auto mode = call.args.get<std::string>("mode");
  if (mode == "everything") return safety::RestoreMode::Everything;
  if (mode == "dataOnly") return safety::RestoreMode::DataOnly;
  // Any other mode throws before the backup is even read.
  throw bridge::BridgeError("backup_restore: mode must be \"everything\" or \"dataOnly\"");
}

}  // namespace

void registerBackupCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                            host::Downloads downloads, Clock now) {
  dispatcher.add("backup_download", Runs::Serial, [&sessions, downloads, now](const Call& call) {
    // A safety download gets the safety file name and does not update lastBackupAt.
    const bool isSafety = call.args.optional<bool>("safety").value_or(false);
    const auto core = sessions.of(call.session);
    auto& tracker = core->tracker();
    const auto at = now();
    const auto made = safety::makeBackupDocument(tracker, core->initializedStore(),
                                                 currentPreferences(sessions.site().preferences()),
                                                 at, sessions.security().backupKey());
    const auto name = isSafety ? safety::safetyBackupDownloadName(at, made.encrypted)
                               : safety::backupDownloadName(at, made.encrypted);
    auto answer = downloads.offer({name, "application/json", made.text});
    // Runs only after the offer returns, so a failed offer leaves lastBackupAt unchanged.
    if (!isSafety) noteBackupMade(tracker, at);
    answer["encrypted"] = made.encrypted;
    return answer;
  });
  dispatcher.add("backup_store", Runs::Serial, [&sessions, now](const Call& call) {
    const auto folder = call.args.get<std::string>("folder");
    const auto core = sessions.of(call.session);
    auto& tracker = core->tracker();
    auto& store = core->initializedStore();
    const auto at = now();
    const auto made = safety::makeBackupDocument(tracker, store,
                                                 currentPreferences(sessions.site().preferences()),
                                                 at, sessions.security().backupKey());
    // Store failures reach the page as bare folder codes, and lastBackupAt is set only once the
    // file is written.
    const auto name = inFolder([&] {
      return host::storeNewBackup(folder, made.text, false, made.encrypted, at,
                                  store.activeWorkspace().id);
    });
    noteBackupMade(tracker, at);
    return Json{{"fileName", name}, {"encrypted", made.encrypted}};
  });
  dispatcher.add("backup_reminder", Runs::Serial, [&sessions, now](const Call& call) {
    const auto settings = sessions.of(call.session)->tracker().state().settings;
    return Json{
        {"status", std::string(model::toString(model::backupReminderStatus(settings, now())))}};
  });
  dispatcher.add("backup_inspect", Runs::Serial, [&sessions](const Call& call) {
    const auto core = sessions.of(call.session);
    const auto document = openedBackup(call, sessions.security().backupKey());
    // Validation runs only on an opened document; when it cannot be opened, problem and workspace
    // are null and needsPassword is true.
    const auto problem = document ? safety::validateBackup(*document) : std::nullopt;
    return Json{{"needsPassword", !document},
                {"problem", problem ? Json(*problem) : Json()},
                {"workspace", document ? workspaceOf(*document) : Json()},
                {"holdsData", safety::holdsData(core->tracker().state())}};
  });
  dispatcher.add("backup_restore", Runs::Serial, [&sessions, downloads, now](const Call& call) {
    const auto mode = restoreMode(call);
    const auto key = sessions.security().backupKey();
    auto opened = openedBackup(call, key);
    const auto core = sessions.of(call.session);
    auto& preferences = sessions.site().preferences();
    // Checked before the safety backup, so a backup that cannot be restored changes nothing.
    if (!opened) throw UserError("backup.password.mismatch");
    auto document = std::move(*opened);
    if (auto problem = safety::validateBackup(document)) throw UserError("errors." + *problem);
    // Taken before the document is moved into restoreBackup. It is non-null only for Everything
    // when the backup holds a preferences object.
    const Json backupPreferences = mode == safety::RestoreMode::Everything &&
                                           document.contains("preferences") &&
                                           document["preferences"].is_object()
                                       ? Json::parse(document["preferences"].dump())
                                       : Json();
    // Runs after every check and before the restore; if it throws, restoreBackup never runs.
    auto safetyAnswer = safetyBackup(*core, preferences, key, downloads, now());
    const auto result = safety::restoreBackup(core->tracker(), std::move(document), mode);
    // The dropped counts are converted to bridge Json by dumping and re-parsing their JSON.
    return Json{{"dropped", Json::parse(result.dropped.toJson().dump())},
                {"droppedTotal", result.droppedTotal},
                {"preferences", backupPreferences},
                {"safety", safetyAnswer}};
  });
}

}  // namespace tikra::commands
