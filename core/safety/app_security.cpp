/*
 * Works out the lock state from two preference records, the app lock and the data-key parameters,
 * together with an unlocked flag and a data key held in memory under mutex_. unlock() and the
 * settings flows prove the password against the app lock record and derive or create the data key
 * when encryption is set up. They record the outcome through keep(), and lock() drops both. The
 * settings flows hold action_ for their whole run, so only one of them changes records at a time.
 */
#include "core/safety/app_security.h"

#include "core/store/pref_keys.h"
#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::safety {

AppSecurity::AppSecurity(store::KeyValueStore& preferences, SecurityCosts costs)
    : preferences_(preferences), costs_(costs) {}

std::optional<AppLockRecord> AppSecurity::appLock() const {
  const auto text = preferences_.get(store::kAppLockKey);
  return text ? parseAppLock(*text) : std::nullopt;
}

std::optional<KeyParameters> AppSecurity::keyParameters() const {
  const auto text = preferences_.get(store::kDataCryptoKey);
  return text ? parseKeyParameters(*text) : std::nullopt;
}

SecurityStatus AppSecurity::status() const {
  // Both records are read before mutex_ is taken, because it guards only unlocked_ and key_. With
  // neither record set, the process never counts as locked.
  SecurityStatus result{appLock().has_value(), keyParameters().has_value(), false};
  std::lock_guard lock(mutex_);
  result.locked = (result.appPassword || result.encryption) && !unlocked_;
  return result;
}

bool AppSecurity::unlock(const Secret& password) {
  const auto record = appLock();
  // With no app lock record any password passes this step; when key parameters exist, it must
  // still open the data key.
  if (record && !verifyAppPassword(*record, password.view())) return false;
  std::shared_ptr<const DataKey> key;
  if (const auto parameters = keyParameters()) {
    key = unlockDataKey(*parameters, password.view());
    if (!key) return false;
  }
  keep(std::move(key));
  return true;
}

void AppSecurity::lock() {
  std::lock_guard lock(mutex_);
  unlocked_ = false;
  key_.reset();
}

std::shared_ptr<const DataKey> AppSecurity::dataKey() const {
  std::lock_guard lock(mutex_);
  // Null before a key is kept and again after lock(). Without encryption keep() stored null, so
  // this is null as well.
  return unlocked_ ? key_ : nullptr;
}

BackupKey AppSecurity::backupKey() const {
  auto key = dataKey();
  if (!key) return {};
  return {std::move(key), keyParameters()};
}

void AppSecurity::forget() {
  lock();
}

void AppSecurity::keep(std::shared_ptr<const DataKey> key) {
  std::lock_guard lock(mutex_);
  unlocked_ = true;
  key_ = std::move(key);
}

void AppSecurity::verifyCurrent(const Secret& current) const {
  const auto record = appLock();
  if (record && !verifyAppPassword(*record, current.view())) {
    throw UserError("settings.security.currentWrong");
  }
}

std::string AppSecurity::setPassword(store::StateStore& store, const Secret& current,
                                     const Secret& next) {
  std::lock_guard action(action_);
  // Read before verifying, only to choose between the "changed" and "set" messages.
  const bool hadPassword = appLock().has_value();
  verifyCurrent(current);
  const bool encrypted = keyParameters().has_value();
  // With encryption on, the new password also protects the data key, so the data-password minimum
  // applies.
  const auto minimum = encrypted ? kDataPasswordMin : kAppPasswordMin;
  if (js::utf16Length(next.view()) < minimum) {
    throw UserError("settings.security.tooShort", {{"min", minimum}});
  }
  std::shared_ptr<const DataKey> key;
  if (encrypted) {
    // A fresh key under the new password goes to the store before the app lock record is
    // rewritten, so a throw here leaves that record as it was.
    auto made = createDataKey(next.view(), costs_.dataKeyIterations);
    store.changeDataEncryption(made.key, made.parameters.toText());
    key = made.key;
  }
  keep(key);
  preferences_.set(store::kAppLockKey, makeAppLock(next.view(), costs_.appLockIterations).toText());
  return hadPassword ? "settings.security.changed" : "settings.security.set";
}

std::string AppSecurity::removePassword(store::StateStore& store, const Secret& current) {
  std::lock_guard action(action_);
  // Without an app password there is nothing to remove; the wrong-password message is reused.
  if (!appLock()) throw UserError("settings.security.currentWrong");
  verifyCurrent(current);
  const bool encrypted = keyParameters().has_value();
  // A null key and no parameters go to the store before the password that protected the data is
  // removed.
  if (encrypted) store.changeDataEncryption(nullptr, std::nullopt);
  keep(nullptr);
  preferences_.remove(store::kAppLockKey);
  return encrypted ? "settings.security.removedDecrypted" : "settings.security.removed";
}

std::string AppSecurity::setEncryption(store::StateStore& store, bool on, const Secret& current) {
  std::lock_guard action(action_);
  if (!appLock()) throw UserError("settings.security.currentWrong");
  verifyCurrent(current);
  if (!on) {
    // Turning encryption off when it is already off still succeeds and leaves the process
    // unlocked.
    if (keyParameters()) store.changeDataEncryption(nullptr, std::nullopt);
    keep(nullptr);
    return "settings.security.encryptionOff";
  }
  // The current app password becomes the data password, so the data-password minimum applies to
  // it.
  if (js::utf16Length(current.view()) < kDataPasswordMin) {
    throw UserError("settings.security.encryptTooShort", {{"min", kDataPasswordMin}});
  }
  // Encryption is refused for any storage mode other than Database.
  if (store.mode() != store::StorageMode::Database) {
    throw UserError("settings.security.encryptNeedsDatabase");
  }
  auto made = createDataKey(current.view(), costs_.dataKeyIterations);
  store.changeDataEncryption(made.key, made.parameters.toText());
  keep(made.key);
  return "settings.security.encrypted";
}

}  // namespace tikra::safety
