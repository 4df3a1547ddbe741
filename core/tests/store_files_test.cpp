/*
 * Tests plugin file storage on a StateStore, once with the database and once in forced limited
 * mode. It covers the rules for names and for size in bytes, list order and the prefix filter,
 * delete, collect and restore. It also checks that files need initialised storage and belong to
 * one workspace, and the locale-like order of names. refusal turns a UserError into its key, so
 * each expectation compares a single string.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/store/plugin_files.h"
#include "core/store/state_store.h"
#include "core/tests/helpers/store_fixture.h"
#include "core/util/user_error.h"
#include "core/workspace/workspaces.h"

namespace tikra::store {
namespace {

using testing::TempFolder;

// Returns an empty string when the action finishes. Any exception other than UserError passes
// through to the test.
std::string refusal(const std::function<void()>& action) {
  try {
    action();
  } catch (const UserError& e) {
    return e.key();
  }
  return "";
}

// Members are built in declaration order: folder_ first, then site_ on its path, then store_ on
// the site. Reordering them would use an unbuilt member.
class StoreFiles : public ::testing::TestWithParam<StoreOptions> {
 protected:
  // Each test starts on storage initialised in the mode given by the parameter.
  void SetUp() override { store_.initializeStorage(GetParam()); }

  TempFolder folder_;
  StorageSite site_{folder_.path()};
  StateStore store_{site_};
};

TEST_P(StoreFiles, NamesAndSizesAtTheLimits) {
  const std::string plugin = "tikranext.notes";
  const std::string longest(200, 'a');
  // A name of 200 characters is the longest accepted. One character more is refused.
  EXPECT_EQ(refusal([&] { store_.writeFile(plugin, longest, "x"); }), "");
  EXPECT_EQ(refusal([&] { store_.writeFile(plugin, std::string(201, 'a'), "x"); }),
            "file-name-invalid");
  // Spaces, an empty name, non-ASCII letters, backslashes and colons are all refused with the same
  // key.
  for (const char* bad : {"with space", "", "ä.txt", "a\\b", "a:b"}) {
    EXPECT_EQ(refusal([&] { store_.writeFile(plugin, bad, "x"); }), "file-name-invalid") << bad;
  }
  // An empty plugin id is refused with the same key as a bad name.
  EXPECT_EQ(refusal([&] { store_.writeFile("", "a.txt", "x"); }), "file-name-invalid");
  // Slashes, dashes, underscores and dots are allowed, so names can form paths.
  EXPECT_EQ(refusal([&] { store_.writeFile(plugin, "dir/sub-1_x.json", "x"); }), "");

  const std::string largest(kMaxFileBytes, 'z');
  // Exactly kMaxFileBytes is accepted. One byte more gives "file-too-large".
  EXPECT_EQ(refusal([&] { store_.writeFile(plugin, "big", largest); }), "");
  EXPECT_EQ(store_.readFile(plugin, "big")->size(), kMaxFileBytes);
  EXPECT_EQ(refusal([&] { store_.writeFile(plugin, "big", largest + "z"); }), "file-too-large");
  // Multi-byte text is measured in UTF-8 bytes, not characters.
  std::string twoByte;
  // Each "ä" is two bytes in UTF-8, so the text holds half as many characters as bytes. Adding one
  // ASCII byte crosses the limit.
  for (std::size_t i = 0; i < kMaxFileBytes / 2; ++i) twoByte += "\xc3\xa4";
  EXPECT_EQ(refusal([&] { store_.writeFile(plugin, "u", twoByte); }), "");
  EXPECT_EQ(refusal([&] { store_.writeFile(plugin, "u", twoByte + "x"); }), "file-too-large");
}

TEST_P(StoreFiles, ListReadDeleteCollectAndRestore) {
  store_.writeFile("p", "b.txt", "B");
  store_.writeFile("p", "A.txt", "A");
  store_.writeFile("p", "a.txt", "a");
  store_.writeFile("p", "log/1", "one");
  store_.writeFile("q", "other", "Q");
  std::vector<std::string> names;
  for (const auto& file : store_.listFiles("p")) names.push_back(file.name);
  // Names sort without regard to case first, with lowercase before uppercase on a tie. Files of
  // plugin "q" are not listed.
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "A.txt", "b.txt", "log/1"}));
  // The prefix filter keeps only names under "log/". The size reported is the three bytes of
  // "one".
  ASSERT_EQ(store_.listFiles("p", "log/").size(), 1u);
  EXPECT_EQ(store_.listFiles("p", "log/")[0].size, 3);

  // deleteFile reports whether a file was there, so a second delete of the same name returns
  // false.
  EXPECT_TRUE(store_.deleteFile("p", "b.txt"));
  EXPECT_FALSE(store_.deleteFile("p", "b.txt"));
  EXPECT_FALSE(store_.readFile("p", "b.txt"));
  // collectFiles spans every plugin: a.txt, A.txt and log/1 of "p", and other of "q".
  EXPECT_EQ(store_.collectFiles().size(), 4u);

  // restoreFiles replaces all existing files. The entry with an invalid name is skipped, so the
  // count is two and q's old file is gone.
  const auto restored =
      store_.restoreFiles({{"p", "new.txt", "n"}, {"p", "bad name", "x"}, {"r", "r.txt", "r"}});
  EXPECT_EQ(restored, 2);
  const auto all = store_.collectFiles();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_FALSE(store_.readFile("q", "other"));
  EXPECT_EQ(store_.readFile("r", "r.txt"), "r");
}

INSTANTIATE_TEST_SUITE_P(BothModes, StoreFiles,
                         ::testing::Values(StoreOptions{}, StoreOptions{.forceLimitedMode = true}),
                         [](const auto& param) {
                           // Gives the two instantiations readable names in test output.
                           return param.param.forceLimitedMode ? "Limited" : "Database";
                         });

TEST(StoreFilesRules, FilesNeedAnInitialisedStoreAndBelongToOneWorkspace) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  // Before initializeStorage, file access is refused, not silently dropped.
  EXPECT_EQ(refusal([&] { store.writeFile("p", "a", "x"); }), "storage-not-initialized");
  store.initializeStorage();
  store.writeFile("p", "a", "default");
  const auto other = workspace::createWorkspace(store, testing::request("self_managed", "o"));
  workspace::switchWorkspace(store, other.id);
  // After a switch, storage is initialised again so file access follows the newly active
  // workspace.
  store.initializeStorage();
  EXPECT_FALSE(store.readFile("p", "a"));
  store.writeFile("p", "a", "other");
  workspace::switchWorkspace(store, "ws_default");
  store.initializeStorage();
  EXPECT_EQ(store.readFile("p", "a"), "default");
  workspace::deleteWorkspace(store, other.id);
  Database database(folder.path() / "tikranext.db");
  // Deleting a workspace also deletes the files stored under its record id.
  EXPECT_TRUE(database.filesOf(other.recordId).empty());
}

TEST(StoreFilesRules, NamesSortLikeALocaleComparison) {
  // The order Intl's root collation gives these names (checked with localeCompare).
  const std::vector<std::string> expected = {"_x", "-x", ".x",  "/x",  "1",  "10", "2",
                                             "a",  "A",  "a-b", "a.b", "ab", "b",  "B"};
  // Reversing and then sorting shows that fileNameLess reaches the expected order from any order,
  // not just keeps one already given.
  auto names = expected;
  std::reverse(names.begin(), names.end());
  std::sort(names.begin(), names.end(), fileNameLess);
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace tikra::store
