#include "core/safety/encrypted_backup.h"

#include <cmath>

#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::safety {
namespace {

bool hasText(const model::Json& object, const char* member, const char* value = nullptr) {
  const auto found = object.find(member);
  if (found == object.end() || !found->is_string()) return false;
  return value == nullptr || found->get_ref<const std::string&>() == value;
}

bool isBackupEnvelope(const model::Json& envelope) {
  if (!envelope.is_object()) return false;
  const auto iterations = envelope.find("iterations");
  return hasText(envelope, "enc", "aes-256-gcm") && hasText(envelope, "kdf", "pbkdf2-sha256") &&
         hasText(envelope, "salt") && hasText(envelope, "iv") && hasText(envelope, "ct") &&
         iterations != envelope.end() && std::isfinite(js::toNumber(*iterations));
}

}  // namespace

bool isEncryptedBackup(const model::Json& document) {
  if (!document.is_object() || !hasText(document, "format", "tikranext-backup")) return false;
  const auto envelope = document.find("encryption");
  return envelope != document.end() && isBackupEnvelope(*envelope);
}

std::string encryptBackup(const std::string&) {
  throw UserError("errors.backupEncryptedUnsupported");
}

model::Json decryptBackup(const model::Json&, const std::optional<std::string>&) {
  throw UserError("errors.backupEncryptedUnsupported");
}

}  // namespace tikra::safety
