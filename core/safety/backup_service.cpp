/*
 * Reads, builds, opens and restores backup documents. parseBackupText bounds size and nesting
 * before parsing. makeBackupDocument gathers files, workspace and state and picks the encrypted or
 * plain form. openBackup passes plain documents through and decrypts sealed ones. restoreBackup
 * validates the document, extracts plugin files and hands the document to the tracker.
 */
#include "core/safety/backup_service.h"

#include "core/safety/backup_size.h"
#include "core/safety/backup_validation.h"
#include "core/util/json_indent.h"
#include "core/util/user_error.h"

namespace tikra::safety {
namespace {

// Malformed file entries are skipped one by one instead of failing the restore; a missing or
// non-array `files` gives an empty list.
std::vector<store::FileContent> filesOf(const model::Json& document) {
  std::vector<store::FileContent> files;
  const auto list = document.find("files");
  if (list == document.end() || !list->is_array()) return files;
  for (const auto& file : *list) {
    if (!file.is_object()) continue;
    const auto pluginId = file.find("pluginId");
    const auto name = file.find("name");
    const auto text = file.find("text");
    if (pluginId == file.end() || !pluginId->is_string() || name == file.end() ||
        !name->is_string() || text == file.end() || !text->is_string()) {
      continue;
    }
    files.push_back(
        {pluginId->get<std::string>(), name->get<std::string>(), text->get<std::string>()});
  }
  return files;
}

}  // namespace

model::Json parseBackupText(std::string_view text) {
  // Size is checked first, so an oversized text is refused before any depth scan or parse.
  if (text.size() > kBackupSizeLimit) {
    throw UserError("errors.importFileTooLarge", {{"max", kBackupSizeLimitMb}});
  }
  // The nesting depth is checked on the raw text, so over-deep input is refused without being
  // parsed.
  if (!jsonDepthWithin(text, kMaxBackupDepth)) throw UserError("errors.backupReadFailed");
  auto document = model::Json::parse(text, nullptr, false);
  if (document.is_discarded()) throw UserError("errors.backupReadFailed");
  return document;
}

// Only projects, entries, customers and invoices count; no other part of the state does.
bool holdsData(const model::State& state) {
  return !state.projects.empty() || !state.entries.empty() || !state.customers.empty() ||
         !state.invoices.empty();
}

MadeBackup makeBackupDocument(store::Tracker& tracker, store::StateStore& store,
                              const BackupPreferences& preferences, std::int64_t nowMs,
                              const BackupKey& key) {
  BackupOptions options;
  try {
    options.files = store.collectFiles();
  } catch (const std::exception&) {
    throw UserError("errors.backupFilesFailed");
  }
  options.workspace = store.activeWorkspace();
  options.preferences = preferences;
  options.nowMs = nowMs;
  auto state = tracker.state();
  // Encrypted only when the workspace setting asks for it and a data key is at hand; the returned
  // bool tells the caller which form was made.
  if (state.settings.encryptBackups && key.active()) {
    return {encryptBackup(std::move(state), std::move(options), key), true};
  }
  return {createBackup(std::move(state), options), false};
}

std::optional<model::Json> openBackup(model::Json document, const BackupKey& key,
                                      const Secret* password) {
  // Plain documents pass through unchanged; sealed ones go to decryptBackup with the key and the
  // optional password.
  if (!isEncryptedBackup(document)) return document;
  return decryptBackup(document, key, password);
}

store::ReplaceResult restoreBackup(store::Tracker& tracker, model::Json document,
                                   RestoreMode mode) {
  // A validation problem becomes the text key "errors." followed by the problem.
  if (auto problem = validateBackup(document)) throw UserError("errors." + *problem);
  store::Tracker::PluginFiles files;
  // Files are read only from documents that have a `scope` member, which backupHead writes.
  if (document.is_object() && document.contains("scope")) files = filesOf(document);
  auto result = mode == RestoreMode::Everything
                    ? tracker.replaceState(std::move(document), std::move(files))
                    : tracker.replaceWorkData(std::move(document), std::move(files));
  // Whoever restores a backup knows the program: the first-run wizard stays away afterwards.
  tracker.change([](model::State& state) { state.settings.onboardingCompleted = true; },
                 {"settings"});
  return result;
}

}  // namespace tikra::safety
