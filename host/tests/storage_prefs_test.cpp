/*
 * Checks the preference commands, which let the page read, write and remove a fixed set of its own
 * keys in the site's preference store. The fixture opens a page but never starts its storage, so
 * these commands are shown to work before storage_initialize. Results are checked both through the
 * commands and directly against site->preferences(). The last test covers readBootPreferences,
 * which picks theme and locale at start-up and copies values from the earlier key names.
 */
#include <gtest/gtest.h>

#include "host/tests/storage_test_host.h"
#include "host/workspace/boot_preferences.h"

namespace tikra::testing {
namespace {

using bridge::Json;

class StoragePrefsTest : public StorageTestHost {
 protected:
  // Each test gets one page opened and deliberately left unstarted.
  std::unique_ptr<Page> page = openPage();
};

TEST_F(StoragePrefsTest, ThePagesOwnKeysRoundTripBeforeStartUp) {
  // The keys cover the current prefix, the earlier tikralite name and a per-workspace suffix after
  // @.
  for (const char* key : {"tikranext-theme", "tikranext.week-calendar.view", "tikralite-locale",
                          "tikranext.week-calendar.filters@ws_1"}) {
    EXPECT_EQ(value(*page, "prefs_get", {{"key", key}}), nullptr) << key;
    EXPECT_EQ(value(*page, "prefs_set", {{"key", key}, {"value", "v"}}), nullptr) << key;
    EXPECT_EQ(value(*page, "prefs_get", {{"key", key}}), "v") << key;
    EXPECT_EQ(site->preferences().get(key), "v") << key;
    EXPECT_EQ(value(*page, "prefs_remove", {{"key", key}}), nullptr) << key;
    EXPECT_EQ(site->preferences().get(key), std::nullopt) << key;
  }
}

TEST_F(StoragePrefsTest, OtherKeysAndTheStoresOwnDataAreRefused) {
  // The store's own record is seeded so the test can show that refused calls leave it unchanged.
  site->preferences().set("tikranext-v1", "{}");
  for (const char* key :
       {"theme", "", "tikralite.x", "project-time-tracker-v1", "tikranext-v1", "tikranext-v1@ws_a",
        "tikranext-v1.corrupt-5", "tikranext-workspaces-v1", "tikranext-active-workspace",
        "tikranext-file|current|p|n", "tikralite-v1"}) {
    for (const char* command : {"prefs_get", "prefs_set", "prefs_remove"}) {
      // A value is sent to all three commands, so get and remove are refused because of the key,
      // not because of an extra argument.
      const auto refused = error(*page, command, {{"key", key}, {"value", "x"}});
      ASSERT_TRUE(refused.is_string()) << command << ' ' << key;
      EXPECT_NE(refused.get<std::string>().find("not a preference key"), std::string::npos);
    }
  }
  EXPECT_EQ(site->preferences().get("tikranext-v1"), "{}");
  // A non-string value is refused even for an allowed key.
  EXPECT_TRUE(error(*page, "prefs_set", {{"key", "tikranext-theme"}, {"value", 1}}).is_string());
}

TEST_F(StoragePrefsTest, BootPreferencesFallBackToTheEarlierNameAndCopyValidValues) {
  struct Case {
    std::map<std::string, std::string> stored;
    std::string theme;
    std::string locale;
    // The copied map lists the current key names afterwards, with "" meaning absent.
    std::map<std::string, std::string> copied;  // current keys afterwards (absent: "")
  };
  // In order: nothing stored gives light and de; valid earlier-name values are used and copied;
  // invalid ones fall back to the defaults and are not copied; and a current-name value wins over
  // the earlier one.
  const Case cases[] = {
      {{}, "light", "de", {{"tikranext-theme", ""}, {"tikranext-locale", ""}}},
      {{{"tikralite-theme", "dark"}, {"tikralite-locale", "fr"}},
       "dark",
       "fr",
       {{"tikranext-theme", "dark"}, {"tikranext-locale", "fr"}}},
      {{{"tikralite-theme", "purple"}, {"tikralite-locale", "xx"}},
       "light",
       "de",
       {{"tikranext-theme", ""}, {"tikranext-locale", ""}}},
      {{{"tikranext-theme", "dark"}, {"tikralite-theme", "light"}, {"tikranext-locale", "en"}},
       "dark",
       "en",
       {{"tikranext-theme", "dark"}, {"tikranext-locale", "en"}}},
  };
  auto& preferences = site->preferences();
  for (const auto& c : cases) {
    // All four keys are cleared before each case so that values from one case do not carry into
    // the next.
    for (const char* key :
         {"tikranext-theme", "tikralite-theme", "tikranext-locale", "tikralite-locale"})
      preferences.remove(key);
    for (const auto& [key, stored] : c.stored) preferences.set(key, stored);
    const auto boot = host::readBootPreferences(preferences);
    EXPECT_EQ(boot.theme, c.theme);
    EXPECT_EQ(boot.locale, c.locale);
    for (const auto& [key, expected] : c.copied)
      EXPECT_EQ(preferences.get(key).value_or(""), expected) << key;
  }
}

}  // namespace
}  // namespace tikra::testing
