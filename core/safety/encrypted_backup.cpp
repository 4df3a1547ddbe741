/*
 * Builds and opens version-2 encrypted backups. encryptBackup copies the readable head members
 * into the outer document and seals the backup content in `encryption`. decryptBackup opens that
 * envelope and rebuilds a plain version-1 document from the outer head and the opened content.
 */
#include "core/safety/encrypted_backup.h"

#include "core/safety/backup_envelope.h"

namespace tikra::safety {
namespace {

// An absent member stays absent in the target rather than becoming null.
void copyMember(const model::Json& from, model::Json& to, const char* name) {
  const auto found = from.find(name);
  if (found != from.end()) to[name] = *found;
}

std::optional<model::Json> openEnvelope(const model::Json& envelope, const BackupKey& key,
                                        const Secret* password) {
  // A given password is the only thing tried, even when the current key could have opened the
  // envelope.
  if (password) return decryptWithPassword(envelope, password->view());
  if (!key.active() || !sameKeyParameters(envelope, *key.parameters)) return std::nullopt;
  return decryptWithKey(envelope, key.key.get());
}

}  // namespace

bool isEncryptedBackup(const model::Json& document) {
  if (!document.is_object()) return false;
  const auto format = document.find("format");
  const auto envelope = document.find("encryption");
  return format != document.end() && *format == "tikranext-backup" && envelope != document.end() &&
         isBackupEnvelope(*envelope);
}

std::string encryptBackup(model::State state, BackupOptions options, const BackupKey& key) {
  if (!key.active()) throw CryptoError("data-encryption-not-active");
  // Set on this function's own copy of the options, so every encrypted backup carries device
  // secrets whatever the caller asked.
  options.includeDeviceSecrets = true;
  const auto head = backupHead(options);
  model::Json document;
  document["application"] = head["application"];
  document["format"] = head["format"];
  document["formatVersion"] = 2;
  document["exportedAt"] = head["exportedAt"];
  document["scope"] = head["scope"];
  if (head["workspace"].is_object()) document["workspaceType"] = head["workspace"]["type"];
  document["encryption"] =
      encryptTextForBackup(backupContent(std::move(state), options), key.key.get(), key.parameters);
  return document.dump(2);
}

std::optional<model::Json> decryptBackup(const model::Json& document, const BackupKey& key,
                                         const Secret* password) {
  if (!isEncryptedBackup(document)) return std::nullopt;
  auto content = openEnvelope(document["encryption"], key, password);
  // Content that opens but is not a JSON object counts as not opened.
  if (!content || !content->is_object()) return std::nullopt;
  const auto application = document.find("application");
  model::Json plain;
  plain["application"] = application != document.end() && application->is_string()
                             ? *application
                             : model::Json("TikraNext");
  plain["format"] = "tikranext-backup";
  // The rebuilt document has version 1 and no `encryption` member, so validateBackup checks it as
  // a plain backup instead of returning backupEncrypted.
  plain["formatVersion"] = 1;
  copyMember(document, plain, "exportedAt");
  for (const char* member : {"storageKey", "preferences", "workspace"}) {
    copyMember(*content, plain, member);
  }
  copyMember(document, plain, "scope");
  for (const char* member : {"data", "files"}) copyMember(*content, plain, member);
  return plain;
}

}  // namespace tikra::safety
