// The app password and at-rest encryption of one data folder, as the lock screen and the
// security settings use them. One per process: once the password was accepted, every page of
// the process opens the store with the data key; "Lock now" locks them again.
//
// Locked: an app lock record or key parameters exist and no password was accepted yet. The data
// key lives only here, in memory; passwords arrive once per action and are wiped after use.
//
// The settings flows (each first checks the current password when one is set) return the text
// key of their success message; a refusal throws UserError with the key of its message.
// Everything else that fails throws on; the caller shows "The password could not be saved.".
// One flow runs at a time.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/safety/app_lock.h"
#include "core/safety/data_key.h"
#include "core/safety/encrypted_backup.h"
#include "core/store/key_value_store.h"
#include "core/store/state_store.h"

namespace tikra::safety {

struct SecurityStatus {
  bool appPassword = false;
  bool encryption = false;
  bool locked = false;
};

// Counts for the app lock record and the key parameters; tests pass small ones.
struct SecurityCosts {
  double appLockIterations = kAppLockIterations;
  double dataKeyIterations = kDataKeyIterations;
};

class AppSecurity {
 public:
  explicit AppSecurity(store::KeyValueStore& preferences, SecurityCosts costs = {});

  SecurityStatus status() const;
  // The lock screen: true when `password` is the app password and, with encryption set up,
  // yields the data key; the process is unlocked then.
  bool unlock(const Secret& password);
  void lock();
  // The key a store of this process opens with; null without encryption or while locked.
  std::shared_ptr<const DataKey> dataKey() const;
  // The data key with the stored key parameters, for encrypted backups; empty as dataKey().
  BackupKey backupKey() const;
  // After "Reset app" wiped everything: nothing is set up, nothing locked.
  void forget();

  std::string setPassword(store::StateStore& store, const Secret& current, const Secret& next);
  std::string removePassword(store::StateStore& store, const Secret& current);
  std::string setEncryption(store::StateStore& store, bool on, const Secret& current);

 private:
  std::optional<AppLockRecord> appLock() const;
  std::optional<KeyParameters> keyParameters() const;
  // UserError "settings.security.currentWrong" unless `current` is the app password.
  void verifyCurrent(const Secret& current) const;
  // The password was proven: this process is unlocked, with `key` as its data key.
  void keep(std::shared_ptr<const DataKey> key);

  store::KeyValueStore& preferences_;
  const SecurityCosts costs_;
  std::mutex action_;  // one flow at a time
  mutable std::mutex mutex_;
  bool unlocked_ = false;
  std::shared_ptr<const DataKey> key_;
};

}  // namespace tikra::safety
