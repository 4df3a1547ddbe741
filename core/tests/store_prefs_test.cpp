/*
 * Checks the helpers that name preference keys and the two places preferences live: a SessionMap,
 * and a JSON fallback file shared between instances. It also checks that a StorageSite uses its
 * database for preferences and writes them to the fallback file only when the database cannot be
 * opened.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/store/fallback_file.h"
#include "core/store/pref_keys.h"
#include "core/store/session_map.h"
#include "core/store/storage_site.h"
#include "core/tests/helpers/temp_folder.h"

namespace tikra::store {
namespace {

using testing::TempFolder;

TEST(StorePrefs, ScopedKeysAndProductKeys) {
  // An empty workspace id leaves the key as it is; otherwise "@" and the id are appended.
  EXPECT_EQ(scopedKey("tikranext-v1", ""), "tikranext-v1");
  EXPECT_EQ(scopedKey("tikranext-v1", "ws_a"), "tikranext-v1@ws_a");

  // The key must end in exactly "@" plus the id, so "ws_ab", a missing "@" and an empty id all
  // fail.
  EXPECT_TRUE(hasWorkspaceSuffix("x@ws_a", "ws_a"));
  EXPECT_FALSE(hasWorkspaceSuffix("x@ws_ab", "ws_a"));
  EXPECT_FALSE(hasWorkspaceSuffix("xws_a", "ws_a"));
  EXPECT_FALSE(hasWorkspaceSuffix("x@ws_a", ""));

  for (const char* key :
       {"tikranext-theme", "tikranext.mail.credentials@ws_x", "tikralite-v1", "tikralite-locale",
        "project-time-tracker-v1", "tikranext-v1.corrupt-17", "tikranext-file|current|p|n"}) {
    // Covers each accepted family, including keys carrying a workspace suffix, a corruption suffix
    // or file parts.
    EXPECT_TRUE(isProductKey(key)) << key;
  }
  for (const char* key : {"theme", "tikranextish", "project-time-tracker-v2", "other.app"}) {
    EXPECT_FALSE(isProductKey(key)) << key;
  }
}

TEST(StorePrefs, RemovingWorkspaceKeysTakesExactlyThatSuffix) {
  SessionMap map;
  for (const char* key :
       {"tikranext.view@ws_a", "tikranext.view@ws_ab", "tikranext.view", "tikranext.view@ws_a-2"}) {
    map.set(key, "1");
  }
  // Only the exact "@ws_a" suffix is removed. The rest come back from keys("") in sorted order,
  // not the order they were set.
  removeWorkspaceKeys(map, "ws_a");
  EXPECT_EQ(map.keys(""), (std::vector<std::string>{"tikranext.view", "tikranext.view@ws_a-2",
                                                    "tikranext.view@ws_ab"}));
}

TEST(StorePrefs, FallbackFileKeepsValuesAcrossInstancesAndSeesOtherWriters) {
  TempFolder folder;
  const auto file = folder.path() / "tikranext-fallback.json";
  FallbackFile first(file);
  FallbackFile second(file);
  first.set("tikranext-theme", "dark");
  first.set("tikranext-locale", "en");
  EXPECT_EQ(second.get("tikranext-theme"), "dark");
  second.remove("tikranext-locale");
  EXPECT_FALSE(first.get("tikranext-locale"));
  EXPECT_EQ(first.keys("tikranext-"), std::vector<std::string>{"tikranext-theme"});
  // Two instances over one file see each other's sets and removals, and no ".partial" file is left
  // behind.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
}

TEST(StorePrefs, ADamagedFallbackFileReadsAsEmptyAndIsReplacedByTheNextWrite) {
  TempFolder folder;
  const auto file = folder.path() / "tikranext-fallback.json";
  // Unparseable text reads as empty, and the next set writes a whole new file that another
  // instance can read.
  std::ofstream(file) << "{not json";
  FallbackFile values(file);
  EXPECT_TRUE(values.keys("").empty());
  values.set("a", "b");
  EXPECT_EQ(FallbackFile(file).get("a"), "b");
}

TEST(StorePrefs, SitePreferencesUseTheDatabaseAndFallBackToTheFileWhenItCannotOpen) {
  TempFolder folder;
  {
    StorageSite site(folder.path());
    EXPECT_FALSE(site.preferencesLimited());
    site.preferences().set("tikranext-theme", "dark");
  }
  // With a working database, preferences never create the fallback file.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "tikranext-fallback.json"));

  TempFolder broken;
  // 4096 bytes of 'x' are not a database the site can open, so it reports limited preferences and
  // writes them to the fallback file.
  std::ofstream(broken.path() / "tikranext.db") << std::string(4096, 'x');
  StorageSite site(broken.path());
  EXPECT_TRUE(site.preferencesLimited());
  site.preferences().set("tikranext-theme", "light");
  EXPECT_EQ(FallbackFile(broken.path() / "tikranext-fallback.json").get("tikranext-theme"),
            "light");
}

}  // namespace
}  // namespace tikra::store
