#include <gtest/gtest.h>

#include <map>

#include "core/store/database.h"
#include "core/store/tracker.h"
#include "core/tests/helpers/spawned_helper.h"
#include "core/tests/helpers/store_fixture.h"
#include "core/tests/helpers/test_paths.h"

namespace tikra::store {
namespace {

using testing::TempFolder;

// A data folder as the program left it before documents were stored in rows (schema version 1):
// the default workspace and a second one as the program wrote them, and a third written by hand
// (indented, with members missing).
const std::filesystem::path kVersionOne =
    std::filesystem::path(tikra::testing::fixturesDir()) / "store/v1.db";
constexpr std::string_view kHandWritten = "ws:ws_65065109-8dba-496e-a9cd-1c48f1d33be4";

std::filesystem::path copyOfVersionOne(const TempFolder& folder) {
  const auto file = folder.path() / "tikranext.db";
  std::filesystem::copy_file(kVersionOne, file);
  return file;
}

// The file read with plain SQL, whatever its version: user_version and each state record's
// revision and text as the `state` table holds it.
struct RawFile {
  std::int64_t version = 0;
  std::map<std::string, std::pair<std::int64_t, std::string>> state;
  bool hasRows = false;
};

RawFile readRaw(const std::filesystem::path& file) {
  Connection connection(file, Database::kBusyTimeoutMs);
  RawFile raw;
  Statement version(connection, "PRAGMA user_version");
  version.step();
  raw.version = version.int64(0);
  Statement records(connection, "SELECT id, revision, data FROM state");
  while (records.step()) raw.state[records.text(0)] = {records.int64(1), records.text(2)};
  Statement rows(connection, "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'state_records'");
  rows.step();
  raw.hasRows = rows.int64(0) != 0;
  return raw;
}

// The document of a record as it reads back now, and whether it lies in rows.
std::pair<std::string, bool> readBack(Database& database, std::string_view recordId) {
  std::pair<std::string, bool> found;
  database.stateRows().readDocument(recordId, nullptr,
                                    [&](const StateHead& head, TextSource& text) {
                                      found = {wholeText(text), head.inRows};
                                    });
  return found;
}

TEST(StoreMigration, AnEarlierFileIsStoredInRowsAndReadsBackAsItWas) {
  TempFolder folder;
  const auto file = copyOfVersionOne(folder);
  const auto before = readRaw(file);
  ASSERT_EQ(before.version, 1);
  ASSERT_EQ(before.state.size(), 3u);

  Database database(file);
  EXPECT_EQ(readRaw(file).version, kSchemaVersion);
  for (const auto& [id, record] : before.state) {
    SCOPED_TRACE(id);
    const auto [text, inRows] = readBack(database, id);
    EXPECT_EQ(text, record.second);
    // Only what reads back exactly as the program writes it is split; the rest stays whole.
    EXPECT_EQ(inRows, id != kHandWritten);
    EXPECT_EQ(database.stateRevision(id), record.first);
  }
}

TEST(StoreMigration, TheFirstWriteStoresAWholeRecordInRows) {
  TempFolder folder;
  const auto file = copyOfVersionOne(folder);
  StorageSite site(folder.path());
  StateStore store(site);
  auto init = store.initializeStorage();
  ASSERT_EQ(init.revision, 2);
  workspace::switchWorkspace(store, std::string(kHandWritten).substr(3));
  init = store.initializeStorage();
  EXPECT_EQ(init.state.company.name, "Hand & Werk");
  Tracker tracker(store, init.state);
  tracker.change([](model::State& state) { state.company.name = "Neu"; }, {"company"});
  tracker.flushPersistence();
  Database database(file);
  const auto [text, inRows] = readBack(database, kHandWritten);
  EXPECT_TRUE(inRows);
  EXPECT_EQ(text, model::serializeState(tracker.state()));
}

// The migration is one transaction: a process killed right before it commits leaves the file
// exactly as it was, and the next start migrates it.
TEST(StoreMigration, AKillDuringTheMigrationLeavesTheEarlierFileIntact) {
  TempFolder folder;
  const auto file = copyOfVersionOne(folder);
  const auto before = readRaw(file);
  {
    testing::SpawnedHelper migrating({folder.path().string(), "-", "0", "stall-migration"});
    ASSERT_TRUE(migrating.started());
    ASSERT_EQ(migrating.readLine(), "migrating");
    migrating.kill();
  }
  const auto after = readRaw(file);
  EXPECT_EQ(after.version, 1);
  EXPECT_FALSE(after.hasRows);
  EXPECT_EQ(after.state, before.state);

  Database database(file);
  for (const auto& [id, record] : before.state) {
    EXPECT_EQ(readBack(database, id).first, record.second) << id;
  }
}

}  // namespace
}  // namespace tikra::store
