/*
 * Checks the app password and lock screen on real storage. Inner blocks drop their page before
 * `restartHost`, so a later page meets the state a new start reads. The commands used here need no
 * registration by the tests themselves.
 */
#include <gtest/gtest.h>

#include "host/tests/storage_test_host.h"

namespace tikra::testing {
namespace {

using bridge::Json;

class SecurityCommandsTest : public StorageTestHost {};

TEST_F(SecurityCommandsTest, AnAppPasswordLocksTheNextStartUntilTheLockScreenAcceptsIt) {
  {
    auto page = openPage();
    value(*page, "storage_initialize");
    EXPECT_EQ(value(*page, "security_status"),
              (Json{{"appPassword", false}, {"encryption", false}, {"locked", false}}));
    // No password is set yet, so the current one is empty.
    const auto set =
        value(*page, "security_set_password", {{"current", ""}, {"password", "Grüße 1"}});
    EXPECT_EQ(set["notice"]["key"], "settings.security.set");
    // A reload in the same process stays unlocked: the password applies from the next start.
    value(*page, "storage_initialize");
  }
  restartHost();
  auto page = openPage();
  // After the restart, the status reports locked before anything else has run.
  EXPECT_EQ(value(*page, "security_status")["locked"], true);
  EXPECT_EQ(error(*page, "storage_initialize")["error"], "storage-encrypted");
  // Other commands are refused until storage is initialised, which the lock prevents.
  EXPECT_EQ(error(*page, "state_summary")["error"], "storage-not-initialized");
  // A wrong password leaves the lock in place, as the next initialise shows.
  EXPECT_EQ(value(*page, "security_unlock", {{"password", "Grüße 2"}})["unlocked"], false);
  EXPECT_EQ(error(*page, "storage_initialize")["error"], "storage-encrypted");
  EXPECT_EQ(value(*page, "security_unlock", {{"password", "Grüße 1"}})["unlocked"], true);
  // The right password opens the database, and initialising then succeeds.
  EXPECT_EQ(value(*page, "storage_initialize")["mode"], "database");

  // "Lock now": the next page load meets the lock screen again.
  value(*page, "security_lock");
  // A new page on the same host is refused again once "Lock now" has run.
  auto reloaded = openPage();
  EXPECT_EQ(error(*reloaded, "storage_initialize")["error"], "storage-encrypted");
}

TEST_F(SecurityCommandsTest, ThePageCannotReadOrWriteTheLockRecordOrTheKeyParameters) {
  auto page = openPage();
  value(*page, "storage_initialize");
  value(*page, "security_set_password", {{"current", ""}, {"password", "1234"}});
  // Both preference keys, the lock record and the key parameters, are refused through the
  // preference commands with a bridge-level text.
  for (const char* key : {"tikranext-app-lock-v1", "tikranext-data-crypto-v1"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(error(*page, "prefs_get", {{"key", key}}).is_string());
    EXPECT_TRUE(error(*page, "prefs_set", {{"key", key}, {"value", "{}"}}).is_string());
  }
  // Removing the password needs the current one; a wrong one is a core refusal.
  EXPECT_EQ(error(*page, "security_remove_password", {{"current", "4321"}})["error"],
            "settings.security.currentWrong");
}

TEST_F(SecurityCommandsTest, ResettingTheAppIsTheWayOutOfAForgottenPassword) {
  {
    auto page = openPage();
    value(*page, "storage_initialize");
    value(*page, "security_set_password", {{"current", ""}, {"password", "vergessen"}});
  }
  restartHost();
  auto page = openPage();
  EXPECT_EQ(error(*page, "storage_initialize")["error"], "storage-encrypted");
  // Resetting works while locked and clears the password, so the reloaded page starts unlocked and
  // unencrypted.
  value(*page, "storage_reset_all");
  auto reloaded = openPage();
  EXPECT_EQ(value(*reloaded, "security_status"),
            (Json{{"appPassword", false}, {"encryption", false}, {"locked", false}}));
  EXPECT_EQ(value(*reloaded, "storage_initialize")["mode"], "database");
}

}  // namespace
}  // namespace tikra::testing
