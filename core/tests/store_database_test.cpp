/*
 * Tests the SQLite-backed Database. The schema is created in WAL journal mode with user_version
 * set to the schema version. State, meta, pref and file rows survive a reopen. Values are bound
 * rather than spliced, which includes LIKE wildcards in prefixes. Open failures map to an
 * incompatible or an unavailable error. Each test works in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/store/database.h"
#include "core/store/storage_errors.h"
#include "core/tests/helpers/temp_folder.h"

namespace tikra::store {
namespace {

using testing::TempFolder;

TEST(StoreDatabase, CreatesTheSchemaInWalModeAndOpensItAgain) {
  TempFolder folder;
  const auto file = folder.path() / "tikranext.db";
  {
    Database database(file);
    // The first value is the revision, read back as 3 below.
    database.putState("current", {3, "{}", 10});
    database.putMeta("workspaces", {"{\"version\":1}", 11});
    database.putPref("tikranext-theme", "dark");
    Statement mode(database.connection(), "PRAGMA journal_mode");
    ASSERT_TRUE(mode.step());
    EXPECT_EQ(mode.text(0), "wal");
  }
  Database again(file);
  const auto row = again.readState("current");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->revision, 3);
  EXPECT_EQ(again.readMeta("workspaces")->data, "{\"version\":1}");
  EXPECT_EQ(again.readPref("tikranext-theme"), "dark");
  Statement version(again.connection(), "PRAGMA user_version");
  ASSERT_TRUE(version.step());
  EXPECT_EQ(version.int64(0), Database::kSchemaVersion);
}

TEST(StoreDatabase, ValuesAreBoundNeverSpliced) {
  TempFolder folder;
  Database database(folder.path() / "tikranext.db");
  // Quotes, a semicolon and a comment marker would break a statement built by splicing text. Bound
  // values are stored as they are.
  const std::string hostile = "x'); DROP TABLE state; --";
  database.putPref(hostile, "v");
  database.putState(hostile, {1, hostile, 1});
  EXPECT_EQ(database.readPref(hostile), "v");
  EXPECT_EQ(database.readState(hostile)->data, hostile);
  // A prefix containing a quote finds the hostile key and no other.
  EXPECT_EQ(database.prefKeys("x'"), std::vector<std::string>{hostile});
  // A LIKE pattern character in a prefix matches only itself.
  database.putPref("a_b", "1");
  database.putPref("axb", "2");
  // In SQL LIKE, "_" matches any single character. An unescaped prefix "a_" would also match
  // "axb".
  EXPECT_EQ(database.prefKeys("a_"), std::vector<std::string>{"a_b"});
  // An empty prefix lists every key: the hostile one, "a_b" and "axb".
  EXPECT_EQ(database.prefKeys(std::string_view()).size(), 3u);
}

TEST(StoreDatabase, ADatabaseOfANewerVersionIsIncompatibleAndLeftUntouched) {
  TempFolder folder;
  const auto file = folder.path() / "tikranext.db";
  {
    Database database(file);
    // A schema version one past what this build knows stands for a database written by a newer
    // release.
    database.connection().exec("PRAGMA user_version=" +
                               std::to_string(Database::kSchemaVersion + 1));
  }
  try {
    Database database(file);
    FAIL() << "opened a newer database";
  } catch (const StorageIncompatibleError& e) {
    EXPECT_EQ(e.code(), "storage-incompatible");
  }
  // The file is opened through a raw Connection because Database would refuse it. The version must
  // still be the raised one.
  Connection raw(file, 100);
  Statement version(raw, "PRAGMA user_version");
  ASSERT_TRUE(version.step());
  EXPECT_EQ(version.int64(0), Database::kSchemaVersion + 1);
}

TEST(StoreDatabase, AFileThatIsNoDatabaseIsIncompatibleOtherFailuresAreUnavailable) {
  TempFolder folder;
  const auto file = folder.path() / "tikranext.db";
  {
    std::ofstream out(file, std::ios::binary);
    // 4096 bytes of 'x' lack the SQLite header, so the file counts as incompatible, not
    // unavailable.
    out << std::string(4096, 'x');
  }
  EXPECT_THROW(Database{file}, StorageIncompatibleError);

  // The parent folder does not exist and is not created, so opening fails as unavailable.
  const auto missingFolder = folder.path() / "missing" / "tikranext.db";
  try {
    Database database(missingFolder);
    FAIL() << "opened a database in a missing folder";
  } catch (const StorageUnavailableError& e) {
    EXPECT_EQ(e.code(), "storage-unavailable");
  }
}

TEST(StoreDatabase, FilesAreKeyedByRecordPluginAndName) {
  TempFolder folder;
  Database database(folder.path() / "tikranext.db");
  database.putFile("current", "tikranext.notes", "a.md", "one", 1);
  // A second write to the same record, plugin and name replaces the first. It does not add a row.
  database.putFile("current", "tikranext.notes", "a.md", "two!", 2);
  // The same plugin and name under another record id is a separate file.
  database.putFile("ws:ws_x", "tikranext.notes", "a.md", "other", 3);
  EXPECT_EQ(database.readFile("current", "tikranext.notes", "a.md"), "two!");
  const auto listed = database.listFiles("current", "tikranext.notes");
  ASSERT_EQ(listed.size(), 1u);
  // The size is the byte length of "two!", the content that stayed.
  EXPECT_EQ(listed[0].size, 4);
  // deleteFilesOf removes only the files of the given record. The other record's file survives.
  database.deleteFilesOf("current");
  EXPECT_FALSE(database.readFile("current", "tikranext.notes", "a.md"));
  EXPECT_EQ(database.readFile("ws:ws_x", "tikranext.notes", "a.md"), "other");
}

}  // namespace
}  // namespace tikra::store
