/*
 * Checks how Tracker changes, replaces, stores and clears the state it holds over a StateStore.
 * The fixture starts storage, builds a Tracker on the initial state, then sets the company, a
 * setting and plugin values and flushes, so each test starts from a stored state that differs from
 * backupDocument() in every part that replaceWorkData keeps. Changes go through change() with the
 * Changes they name; flushPersistence is called before stored rows are compared. Two tests make
 * writes fail by adding an SQL trigger that aborts updates of the state table, then drop it to see
 * the next write succeed.
 */
#include <gtest/gtest.h>

#include "core/store/tracker.h"
#include "core/tests/helpers/store_fixture.h"
#include "core/util/user_error.h"
#include "core/workspace/workspaces.h"

namespace tikra::store {
namespace {

using testing::TempFolder;

// Entry e2 refers to project "missing", so it is the one entry dropped on import; the mail
// settings carry deviceSecrets, which replaceState must not keep.
model::Json backupDocument() {
  return {
      {"company", {{"name", "Backup Company"}}},
      {"settings", {{"idleNudgeMinutes", 99}}},
      {"projects", {{{"id", "p1"}, {"name", "Project"}}}},
      {"entries",
       {{{"id", "e1"}, {"projectId", "p1"}, {"startTime", 1000}, {"durationMs", 60000}},
        {{"id", "e2"}, {"projectId", "missing"}, {"startTime", 1000}, {"durationMs", 60000}}}},
      {"plugins",
       {{"enabled", {{"tikranext.notes", false}}},
        {"settings", {{"tikranext.mail", {{"host", "backup"}, {"deviceSecrets", {{"pw", "x"}}}}}}},
        {"data", {{"tikranext.notes", {{"notes", {{{"id", "n1"}}}}}}}}}},
  };
}

class TrackerTest : public ::testing::Test {
 protected:
  // The change names nothing, so it may touch any part of the state; the flush makes the values
  // below the stored ones.
  void SetUp() override {
    tracker_ = std::make_unique<Tracker>(store_, store_.initializeStorage().state);
    tracker_->change([](model::State& state) {
      state.company.name = "Current Company";
      state.settings.idleNudgeMinutes = 5;
      state.plugins.enabled["tikranext.notes"] = true;
      state.plugins.settings["tikranext.mail"] = {{"host", "current"}};
    });
    tracker_->flushPersistence();
  }

  // Members are built in declaration order, so folder_ exists before site_ takes its path and
  // site_ before store_.
  TempFolder folder_;
  StorageSite site_{folder_.path()};
  StateStore store_{site_};
  std::unique_ptr<Tracker> tracker_;
};

// replaceWorkData keeps the current company, settings, enabled plugins and plugin settings, takes
// the backup's entries and plugin data, drops e2 with its unknown project, and stores the result.
TEST_F(TrackerTest, ReplaceWorkDataKeepsCompanySettingsAndSwitchesAndTakesTheBackupsEntries) {
  const auto result = tracker_->replaceWorkData(backupDocument());
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.dropped.entries, 1);
  EXPECT_EQ(result.droppedTotal, 1);
  const auto state = tracker_->state();
  EXPECT_EQ(state.company.name, "Current Company");
  EXPECT_EQ(state.settings.idleNudgeMinutes, 5);
  EXPECT_EQ(state.plugins.enabled["tikranext.notes"], true);
  EXPECT_EQ(state.plugins.settings["tikranext.mail"]["host"], "current");
  ASSERT_EQ(state.entries.size(), 1u);
  EXPECT_EQ(state.entries[0].id, "e1");
  EXPECT_EQ(state.plugins.data["tikranext.notes"]["notes"][0]["id"], "n1");
  EXPECT_EQ(testing::storedDocument(folder_.path()), model::serializeState(state));
}

// The store has no data key, so the mail plugin's deviceSecrets are left out while every other
// part comes from the backup.
TEST_F(TrackerTest, ReplaceStateTakesEverythingButDeviceSecretsWhileUnencrypted) {
  tracker_->replaceState(backupDocument());
  const auto state = tracker_->state();
  EXPECT_EQ(state.company.name, "Backup Company");
  EXPECT_EQ(state.settings.idleNudgeMinutes, 99);
  EXPECT_EQ(state.plugins.settings["tikranext.mail"]["host"], "backup");
  EXPECT_FALSE(state.plugins.settings["tikranext.mail"].contains("deviceSecrets"));
}

// The times are made again when first asked after a change that touched entries, so they must
// match the entries at every point, in a batch or not, whatever the change named.
TEST_F(TrackerTest, EntryTimesAlwaysMatchTheEntries) {
  const auto timesMatch = [&] {
    return tracker_->read([&](const model::State& state) {
      const model::EntryTimes* known = tracker_->entryTimes();
      return known != nullptr && *known == model::entryTimesOf(state.entries);
    });
  };
  // Ids and start times follow the entry count: the first added entry is e0 starting at 1000, the
  // next e1 starting at 2000.
  const auto addEntry = [&](Changes changes) {
    tracker_->change(
        [](model::State& state) {
          model::Entry entry;
          entry.id = "e" + std::to_string(state.entries.size());
          entry.projectId = "p1";
          entry.startTime = 1000 * static_cast<model::Ms>(state.entries.size() + 1);
          entry.durationMs = 60000;
          state.entries.push_back(entry);
        },
        std::move(changes));
  };
  EXPECT_TRUE(timesMatch());
  {
    Tracker::Batch batch(*tracker_);
    addEntry(Changes().record("entries", "e0"));
    EXPECT_TRUE(timesMatch());
  }
  {
    Tracker::Batch batch(*tracker_);
    tracker_->change([](model::State& state) { state.company.name = "Renamed"; }, {"company"});
    EXPECT_TRUE(timesMatch());
    addEntry({});  // names nothing: anything may have changed
    EXPECT_TRUE(timesMatch());
  }
  tracker_->replaceState(backupDocument());
  EXPECT_TRUE(timesMatch());
}

// The trigger aborts every update of the state row. replaceState throws errors.persistFailed but
// keeps the new state in memory; once the trigger is gone, the next change stores both in one
// write. The first listener hears changes, the second each persisted result.
TEST_F(TrackerTest, AFailedWriteIsReportedAndTheNextChangeRetries) {
  {
    Database database(folder_.path() / "tikranext.db");
    database.connection().exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON state BEGIN SELECT RAISE(ABORT, 'full'); END");
  }
  std::vector<Persisted> heard;
  std::vector<StateChange> changed;
  std::mutex mutex;
  // Both lists are guarded by one mutex, which the test also takes before reading them at the end.
  tracker_->setListeners({[&](const StateChange& change) {
                            std::lock_guard lock(mutex);
                            changed.push_back(change);
                          },
                          [&](const Persisted& persisted) {
                            std::lock_guard lock(mutex);
                            heard.push_back(persisted);
                          },
                          {}});
  try {
    tracker_->replaceState(backupDocument());
    FAIL() << "a failed write was not reported";
  } catch (const UserError& e) {
    EXPECT_EQ(e.key(), "errors.persistFailed");
  }
  EXPECT_TRUE(tracker_->persistFailed());
  EXPECT_EQ(tracker_->state().company.name, "Backup Company");
  {
    Database database(folder_.path() / "tikranext.db");
    database.connection().exec("DROP TRIGGER refuse");
  }
  tracker_->change([](model::State& state) { state.company.name = "retried"; }, {"company"});
  tracker_->flushPersistence();
  EXPECT_FALSE(tracker_->persistFailed());
  std::lock_guard lock(mutex);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_TRUE(heard[0].persistFailed);
  EXPECT_FALSE(heard[1].persistFailed);
  EXPECT_EQ(heard[1].workspaceId, "ws_default");
  EXPECT_EQ(heard[1].revision, testing::storedRow(folder_.path())->revision);
  // The page heard each change before it was stored, with the revision it was then stored as:
  // the failed whole replacement and the retry go out in one write.
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_TRUE(changed[0].changes.all());
  EXPECT_EQ(changed[1].changes, Changes{"company"});
  EXPECT_EQ(changed[1].revision, heard[1].revision);
}

// A backup holds the state under `data`: merged whole, its company would win over the current
// one and its device secrets would stay in the clear.
TEST_F(TrackerTest, ReplacingUnwrapsAndValidatesTheBackupFirst) {
  // The backup wraps the state under "data" next to an outer company. replaceWorkData still keeps
  // the current company and takes the one valid entry; replaceState takes the inner "Backup
  // Company", never "Outer Company".
  const model::Json wrapped = {{"format", "tikranext-backup"},
                               {"formatVersion", 1},
                               {"company", {{"name", "Outer Company"}}},
                               {"data", backupDocument()}};
  tracker_->replaceWorkData(wrapped);
  EXPECT_EQ(tracker_->state().company.name, "Current Company");
  ASSERT_EQ(tracker_->state().entries.size(), 1u);

  tracker_->replaceState(wrapped);
  auto state = tracker_->state();
  EXPECT_EQ(state.company.name, "Backup Company");
  EXPECT_FALSE(state.plugins.settings["tikranext.mail"].contains("deviceSecrets"));

  // A wrapper with empty data and projects given as text are each refused with an errors.backup
  // key, and the state from the last good replace stays.
  for (const auto& refused : {model::Json{{"format", "tikranext-backup"}, {"data", {}}},
                              model::Json{{"projects", "none"}}}) {
    try {
      tracker_->replaceState(refused);
      FAIL() << "accepted " << refused.dump();
    } catch (const UserError& e) {
      EXPECT_TRUE(e.key().starts_with("errors.backup")) << e.key();
    }
  }
  EXPECT_EQ(tracker_->state().company.name, "Backup Company");
}

// State and files land in one transaction: a failed write stores neither, the retry both.
TEST_F(TrackerTest, RestoredFilesLandWithTheState) {
  store_.writeFile("tikranext.notes", "old.md", "old");
  {
    Database database(folder_.path() / "tikranext.db");
    database.connection().exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON state BEGIN SELECT RAISE(ABORT, 'full'); END");
  }
  // The second file has no name; after the retry only new.md is stored, so the restore replaced
  // old.md and did not keep the nameless file.
  const std::vector<FileContent> files = {{"tikranext.notes", "new.md", "new"},
                                          {"tikranext.notes", "", "no name"}};
  EXPECT_THROW(tracker_->replaceState(backupDocument(), files), UserError);
  auto stored = store_.collectFiles();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "old.md");
  {
    Database database(folder_.path() / "tikranext.db");
    database.connection().exec("DROP TRIGGER refuse");
  }
  tracker_->change([](model::State& state) { state.company.name = "retried"; }, {"company"});
  tracker_->flushPersistence();
  stored = store_.collectFiles();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "new.md");
  EXPECT_EQ(testing::storedDocument(folder_.path()), model::serializeState(tracker_->state()));
}

// With one workspace clearAll wipes product preferences and files and stores an empty state; once
// a second workspace exists, it leaves the theme preference alone.
TEST_F(TrackerTest, ClearAllWithOneWorkspaceWipesStorageFirst) {
  site_.preferences().set("tikranext-theme", "dark");
  store_.writeFile("p", "f", "x");
  tracker_->clearAll();
  EXPECT_FALSE(site_.preferences().get("tikranext-theme"));
  EXPECT_TRUE(store_.collectFiles().empty());
  EXPECT_EQ(tracker_->state().company.name, "");
  EXPECT_EQ(testing::storedDocument(folder_.path()),
            model::serializeState(model::createEmptyState()));

  workspace::createWorkspace(store_, testing::request("self_managed", "second"));
  site_.preferences().set("tikranext-theme", "dark");
  tracker_->clearAll();
  EXPECT_EQ(site_.preferences().get("tikranext-theme"), "dark");
}

}  // namespace
}  // namespace tikra::store
