// The core's encrypted formats on the command line, for the cross-check against another Web
// Crypto implementation (webcrypto_cross_check.mjs). Reads its input from stdin, writes one line.
//   seal-backup PASSWORD ITERATIONS     JSON value      → backup envelope
//   open-backup PASSWORD                backup envelope → the JSON value, or "null"
//   seal-value PASSWORD SALT ITERATIONS JSON text       → stored-value envelope
//   open-value PASSWORD SALT ITERATIONS envelope        → the JSON text, or "refused"
//   key-parameters PASSWORD ITERATIONS                  → key parameters
//   unlock PASSWORD                     key parameters  → "unlocked" or "refused"
//   app-lock PASSWORD ITERATIONS                        → app lock record
//   verify-lock PASSWORD                app lock record → "true" or "false"
//   make-backup PASSWORD ITERATIONS     state document  → encrypted backup (key of a fresh salt)
//   restore-backup PASSWORD FOLDER      encrypted backup → restored into a new data folder under
//                                       FOLDER, the state read back from it; or "refused"
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>

#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/safety/app_lock.h"
#include "core/safety/backup_envelope.h"
#include "core/safety/backup_service.h"
#include "core/util/base64.h"

using namespace tikra::safety;

namespace {

std::string input() {
  return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
}

DataKey keyFrom(const std::string& password, const std::string& salt, const std::string& count) {
  return DataKey(pbkdf2Sha256(password, *tikra::fromBase64(salt), std::stod(count)));
}

constexpr std::int64_t kBackupTime = 1743424530123;

std::string makeBackup(const std::string& password, const std::string& iterations) {
  auto made = createDataKey(password, std::stod(iterations));
  BackupOptions options;
  options.nowMs = kBackupTime;
  options.preferences = {"de", "dark"};
  tikra::workspace::WorkspaceRecord record;
  record.id = "ws_default";
  record.name = "Büro";
  options.workspace = record;
  options.files = {{"tikranext.notes", "heute.md", "# Notizen ☕"}};
  auto state = tikra::model::normalizeState(Json::parse(input()), kBackupTime).state;
  return encryptBackup(std::move(state), options,
                       {std::move(made.key), std::move(made.parameters)});
}

std::string restoreBackupInto(const std::string& password, const std::filesystem::path& parent) {
  const Secret secret(password);
  auto opened = openBackup(parseBackupText(input()), {}, &secret);
  if (!opened) return "refused";
  const auto folder = parent / "restored";
  std::filesystem::create_directories(folder);
  {
    tikra::store::StorageSite site(folder);
    tikra::store::StateStore store(site);
    tikra::store::Tracker tracker(store, store.initializeStorage().state);
    restoreBackup(tracker, std::move(*opened), RestoreMode::Everything);
    tracker.flushPersistence();
  }
  tikra::store::StorageSite site(folder);
  tikra::store::StateStore store(site);
  return tikra::model::serializeState(store.initializeStorage().state);
}

std::string run(const std::string& command, char** args, int count) {
  if (command == "seal-backup" && count == 2) {
    return encryptWithPassword(Json::parse(input()), args[0], std::stod(args[1])).dump();
  }
  if (command == "open-backup" && count == 1) {
    const auto value = decryptWithPassword(Json::parse(input()), args[0]);
    return value ? value->dump() : "null";
  }
  if (command == "seal-value" && count == 3) {
    return keyFrom(args[0], args[1], args[2]).seal(input()).dump();
  }
  if (command == "open-value" && count == 3) {
    const auto opened = keyFrom(args[0], args[1], args[2]).tryOpen(Json::parse(input()));
    return opened ? *opened : "refused";
  }
  if (command == "key-parameters" && count == 2) {
    return createDataKey(args[0], std::stod(args[1])).parameters.toText();
  }
  if (command == "unlock" && count == 1) {
    const auto parameters = parseKeyParameters(input());
    return parameters && unlockDataKey(*parameters, args[0]) ? "unlocked" : "refused";
  }
  if (command == "app-lock" && count == 2) return makeAppLock(args[0], std::stod(args[1])).toText();
  if (command == "verify-lock" && count == 1) {
    const auto record = parseAppLock(input());
    return record && verifyAppPassword(*record, args[0]) ? "true" : "false";
  }
  if (command == "make-backup" && count == 2) return makeBackup(args[0], args[1]);
  if (command == "restore-backup" && count == 2) return restoreBackupInto(args[0], args[1]);
  throw std::invalid_argument("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  try {
    std::cout << run(argv[1], argv + 2, argc - 2) << '\n';
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
