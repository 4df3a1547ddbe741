/*
 * Exercises AppSecurity on a real storage folder: setting, changing and removing the app password,
 * the lock seen at the next start, and switching data encryption on and off. Each test gets a
 * fresh folder, a StateStore initialised on it and an AppSecurity over its preferences.
 * restarted() shows what a later process would read. Refusals are checked by the UserError key
 * they throw, and successes by the message key they return.
 */
#include <gtest/gtest.h>

#include "core/safety/app_security.h"
#include "core/store/pref_keys.h"
#include "core/tests/helpers/store_fixture.h"
#include "core/util/user_error.h"

namespace tikra::safety {
namespace {

using testing::TempFolder;

// Shared by the fixture member and restarted(), so both instances derive keys with the same costs.
constexpr SecurityCosts kQuickCosts{1000, 1000};

Secret pw(std::string_view text) {
  return Secret(text);
}

class AppSecurityTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so site_ exists before store_ and security_ read it;
  // the body initialises storage only after all of them exist.
  AppSecurityTest() : site_(folder_.path()), store_(site_) { store_.initializeStorage(); }

  // A new process on the same folder: it starts locked when anything is set up.
  AppSecurity restarted() { return AppSecurity(site_.preferences(), kQuickCosts); }

  // Returns the key of a thrown UserError, or "accepted" when the action returns normally; any
  // other exception escapes and fails the test.
  std::string refusal(const std::function<void()>& action) {
    try {
      action();
    } catch (const UserError& e) {
      return e.key();
    }
    return "accepted";
  }

  TempFolder folder_;
  store::StorageSite site_;
  store::StateStore store_;
  AppSecurity security_{site_.preferences(), kQuickCosts};
};

TEST_F(AppSecurityTest, AnAppPasswordAloneLocksTheNextStartAndOpensWithTheRightPasswordOnly) {
  EXPECT_FALSE(security_.status().locked);
  EXPECT_EQ(security_.setPassword(store_, pw(""), pw("1234")), "settings.security.set");
  EXPECT_FALSE(security_.status().locked) << "it applies from the next start";
  EXPECT_FALSE(security_.dataKey());

  auto next = restarted();
  EXPECT_TRUE(next.status().locked);
  EXPECT_FALSE(next.status().encryption);
  EXPECT_FALSE(next.unlock(pw("12345")));
  EXPECT_TRUE(next.status().locked);
  EXPECT_TRUE(next.unlock(pw("1234")));
  EXPECT_FALSE(next.status().locked);
  next.lock();
  EXPECT_TRUE(next.status().locked);
}

TEST_F(AppSecurityTest, FlowsRefuseWithTheirMessages) {
  security_.setPassword(store_, pw(""), pw("seven77"));
  // Each case must be refused with its own key. The encryption case fails on length even though
  // seven characters met the four-character minimum for a plain password.
  const struct {
    const char* name;
    std::function<void()> action;
    const char* refusal;
  } cases[] = {
      {"a wrong current password", [&] { security_.setPassword(store_, pw("x"), pw("another")); },
       "settings.security.currentWrong"},
      {"removing with a wrong password", [&] { security_.removePassword(store_, pw("seven7")); },
       "settings.security.currentWrong"},
      {"a new password below four characters",
       [&] { security_.setPassword(store_, pw("seven77"), pw("abc")); },
       "settings.security.tooShort"},
      {"encrypting with seven characters",
       [&] { security_.setEncryption(store_, true, pw("seven77")); },
       "settings.security.encryptTooShort"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusal(c.action), c.refusal);
  }
  EXPECT_FALSE(security_.status().encryption);
  EXPECT_TRUE(restarted().unlock(pw("seven77"))) << "nothing changed";
}

TEST_F(AppSecurityTest, EncryptionNeedsTheDatabase) {
  // A second store on the same site opened in limited mode; setEncryption must refuse it even
  // though the password is long enough.
  store::StateStore limited(site_);
  limited.initializeStorage({.forceLimitedMode = true});
  security_.setPassword(store_, pw(""), pw("long enough"));
  EXPECT_EQ(refusal([&] { security_.setEncryption(limited, true, pw("long enough")); }),
            "settings.security.encryptNeedsDatabase");
}

TEST_F(AppSecurityTest, EncryptChangeAndRemoveKeepPasswordAndKeyInStep) {
  security_.setPassword(store_, pw(""), pw("first password"));
  EXPECT_EQ(security_.setEncryption(store_, true, pw("first password")),
            "settings.security.encrypted");
  EXPECT_TRUE(security_.status().encryption);
  EXPECT_TRUE(security_.dataKey());
  EXPECT_TRUE(store_.dataKeyActive());
  // While encrypted a new password needs eight characters.
  EXPECT_EQ(refusal([&] { security_.setPassword(store_, pw("first password"), pw("short77")); }),
            "settings.security.tooShort");

  // The password change must keep the data key reachable: the restart unlocks only with the new
  // password, and the key it yields still opens the stored data.
  EXPECT_EQ(security_.setPassword(store_, pw("first password"), pw("second password")),
            "settings.security.changed");
  {
    auto next = restarted();
    EXPECT_FALSE(next.unlock(pw("first password")));
    EXPECT_TRUE(next.unlock(pw("second password")));
    store::StateStore reopened(site_);
    reopened.setDataKey(next.dataKey());
    EXPECT_NO_THROW(reopened.initializeStorage());
  }

  // Removing the password also decrypts, so afterwards a store with no key opens the data and a
  // restart reports nothing set up.
  EXPECT_EQ(security_.removePassword(store_, pw("second password")),
            "settings.security.removedDecrypted");
  const auto status = restarted().status();
  EXPECT_FALSE(status.appPassword || status.encryption || status.locked);
  store::StateStore plain(site_);
  EXPECT_NO_THROW(plain.initializeStorage());
}

TEST_F(AppSecurityTest, SwitchingEncryptionOffKeepsThePassword) {
  security_.setPassword(store_, pw(""), pw("the password"));
  security_.setEncryption(store_, true, pw("the password"));
  // Encryption is switched off on its own: the store drops its key, but the password still applies
  // at the next start.
  EXPECT_EQ(security_.setEncryption(store_, false, pw("the password")),
            "settings.security.encryptionOff");
  EXPECT_FALSE(store_.dataKeyActive());
  const auto status = restarted().status();
  EXPECT_TRUE(status.appPassword);
  EXPECT_FALSE(status.encryption);
}

}  // namespace
}  // namespace tikra::safety
