/*
 * Checks StatePreload, which reads the active record ahead of the first StateStore. A site
 * preloads the record and hands the parsed state to the first store that initializes, once only. A
 * preload gives nothing when asked for another record, when another connection has committed since
 * it read, or when the record is sealed or damaged. The two clocks show which path normalised a
 * document: a preloaded project gets the preload's time, and one the store reads itself gets the
 * store's clock.
 */
#include <gtest/gtest.h>

#include "core/store/state_preload.h"
#include "core/store/state_store.h"
#include "core/tests/helpers/store_fixture.h"

namespace tikra::store {
namespace {

using testing::TempFolder;

// The project has no creation time, so normalising gives it the time of loading: 111 when the
// document was read ahead, 222 (the store's clock) when the store read it itself.
constexpr const char* kDocument =
    R"({"projects":[{"id":"p1","name":"One"}],"activities":[],)"
    R"("entries":[{"id":"e1","projectId":"p1","startTime":5,"durationMs":7}]})";
constexpr std::int64_t kReadAhead = 111;
constexpr std::int64_t kStoreClock = 222;

// Fixes the store's clock at 222, so a store that reads the document itself is told apart from a
// preload stamped 111.
StoreHooks storeClock() {
  StoreHooks hooks;
  hooks.clock = [] { return kStoreClock; };
  return hooks;
}

// Writes the "current" record at the given revision through its own connection, as another writer
// would.
void putRecord(const std::filesystem::path& folder, std::int64_t revision,
               const std::string& text) {
  Database database(folder / "tikranext.db");
  database.putState("current", {revision, text, 1});
}

TEST(StorePreload, TheFirstStoreTakesTheDocumentReadAhead) {
  TempFolder folder;
  StorageSite site(folder.path());
  putRecord(folder.path(), 4, kDocument);
  site.preloadActiveState(kReadAhead);

  StateStore store(site, storeClock());
  const auto result = store.initializeStorage();
  EXPECT_EQ(result.revision, 4);
  ASSERT_EQ(result.state.projects.size(), 1U);
  EXPECT_EQ(result.state.projects[0].createdAt, kReadAhead);
  EXPECT_EQ(result.state.entries.size(), 1U);

  // The preload was already used by the first store, so this store reads the record itself and
  // stamps 222.
  StateStore second(site, storeClock());
  EXPECT_EQ(second.initializeStorage().state.projects.at(0).createdAt, kStoreClock)
      << "taken only once";
}

TEST(StorePreload, GivesNothingThatIsNotExactlyWhatReadingNowWouldGive) {
  TempFolder folder;
  { StorageSite site(folder.path()); }
  putRecord(folder.path(), 4, kDocument);
  const auto path = folder.path() / "tikranext.db";
  const auto english = [] { return model::DefaultNames{}; };

  StatePreload current(path, kReadAhead, english);
  ASSERT_TRUE(current.take("current").has_value());

  StatePreload otherRecord(path, kReadAhead, english);
  EXPECT_FALSE(otherRecord.take("ws_other").has_value());

  StatePreload outdated(path, kReadAhead, english);
  // wait() lets the read ahead finish first, so the commit of revision 5 comes after it and makes
  // its result stale.
  outdated.wait();
  putRecord(folder.path(), 5, R"({"projects":[]})");
  EXPECT_FALSE(outdated.take("current").has_value()) << "another connection committed since";

  // A sealed envelope is not taken, since the preload has no key to open it with.
  putRecord(folder.path(), 6, R"({"v":1,"enc":"aes-256-gcm","iv":"AAAA","ct":"BBBB"})");
  StatePreload sealed(path, kReadAhead, english);
  EXPECT_FALSE(sealed.take("current").has_value());

  putRecord(folder.path(), 7, "{damaged");
  StatePreload damaged(path, kReadAhead, english);
  EXPECT_FALSE(damaged.take("current").has_value());
}

TEST(StorePreload, AStoreStillReportsWhatItFindsWhenNothingWasPreloaded) {
  TempFolder folder;
  StorageSite site(folder.path());
  putRecord(folder.path(), 2, R"({"v":1,"enc":"aes-256-gcm","iv":"AAAA","ct":"BBBB"})");
  site.preloadActiveState(kReadAhead);
  StateStore store(site, storeClock());
  // With a sealed record and no key, the store still throws StorageLockedError even though the
  // preload had nothing to give it.
  EXPECT_THROW(store.initializeStorage(), StorageLockedError);
}

}  // namespace
}  // namespace tikra::store
