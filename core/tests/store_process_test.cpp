#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>

#include "core/store/tracker.h"
#include "core/tests/helpers/spawned_helper.h"
#include "core/tests/helpers/store_fixture.h"

namespace tikra::store {
namespace {

using testing::eventually;
using testing::SpawnedHelper;
using testing::TempFolder;

struct HelperRun {
  int status = -1;
  std::vector<std::string> lines;
};

HelperRun runHelper(std::vector<std::string> args) {
  SpawnedHelper helper(std::move(args));
  HelperRun run;
  if (helper.started()) run.status = helper.finish(run.lines);
  return run;
}

// The ids the helper printed as stored.
std::set<std::string> storedIds(const std::vector<std::string>& lines) {
  std::set<std::string> ids;
  for (const auto& line : lines) {
    if (line.starts_with("stored ")) ids.insert(line.substr(7));
  }
  return ids;
}

std::set<std::string> entryIdsStored(const std::filesystem::path& folder) {
  std::set<std::string> ids;
  const auto document = model::Json::parse(testing::storedDocument(folder));
  for (const auto& entry : document["entries"]) ids.insert(entry["id"].get<std::string>());
  return ids;
}

bool showsWhatIsStored(const Tracker& tracker, const std::filesystem::path& folder) {
  return model::serializeState(tracker.state()) == testing::storedDocument(folder);
}

TEST(StoreProcesses, AnotherProcesssWriteReachesThisWindow) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  Tracker tracker(store, store.initializeStorage().state);
  const auto run = runHelper({folder.path().string(), "other", "1"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.lines, std::vector<std::string>{"converged 2"});
  EXPECT_TRUE(eventually([&] { return tracker.state().company.name == "other0"; }));
  EXPECT_EQ(store.storageStatus().revision, 2);
}

TEST(StoreProcesses, ConcurrentWritersInTwoProcessesConvergeAndLoseNoRevision) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  Tracker tracker(store, store.initializeStorage().state);
  constexpr int kEach = 25;
  auto other = std::async(std::launch::async, [&] {
    return runHelper({folder.path().string(), "p", std::to_string(kEach)});
  });
  for (int i = 0; i < kEach; ++i) {
    tracker.change(
        [name = "t" + std::to_string(i)](model::State& state) { state.company.name = name; },
        {"company"});
    tracker.flushPersistence();
  }
  const auto run = other.get();
  ASSERT_EQ(run.status, 0);
  // Every write stores exactly one above the revision it found: none was lost or overwritten.
  const auto finalRevision = testing::storedRow(folder.path())->revision;
  EXPECT_EQ(finalRevision, 1 + 2 * kEach);
  EXPECT_EQ(run.lines, std::vector<std::string>{"converged " + std::to_string(finalRevision)});
  EXPECT_TRUE(eventually([&] { return showsWhatIsStored(tracker, folder.path()); }));
}

// Both processes add records as fast as they can; each write that meets the other's first takes
// theirs in and applies its own change again on top. Nothing either reported stored is lost,
// and both end up showing the document that is stored.
TEST(StoreProcesses, TwoProcessesAddingRecordsAtOnceLoseNoStoredChange) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  Tracker tracker(store, store.initializeStorage().state);
  tracker.change([](model::State& state) { state = testing::stateWithProject(); },
                 Changes::everything());
  tracker.flushPersistence();
  constexpr int kEach = 300;
  auto other = std::async(std::launch::async, [&] {
    return runHelper({folder.path().string(), "other", std::to_string(kEach), "entries"});
  });
  std::set<std::string> reported;
  for (int i = 0; i < kEach; ++i) {
    const auto id = "own-" + std::to_string(i);
    tracker.change([entry = testing::entryNamed(id, i)](
                       model::State& state) { state.entries.push_back(entry); },
                   Changes().record("entries", id));
    tracker.flushPersistence();
    if (!tracker.persistFailed()) reported.insert(id);
  }
  const auto run = other.get();
  ASSERT_EQ(run.status, 0);
  const auto theirs = storedIds(run.lines);
  EXPECT_EQ(reported.size(), std::size_t{kEach});
  EXPECT_EQ(theirs.size(), std::size_t{kEach});
  reported.insert(theirs.begin(), theirs.end());
  EXPECT_EQ(entryIdsStored(folder.path()), reported);
  EXPECT_TRUE(eventually([&] { return showsWhatIsStored(tracker, folder.path()); }));
  EXPECT_EQ(run.lines.back(),
            "converged " + std::to_string(testing::storedRow(folder.path())->revision));
}

// Both processes change the same record over and over, each from what it holds: a write that
// stored its copy over the other's newer one would drop the other's change. Every append of
// both ends up in the stored note.
TEST(StoreProcesses, TwoProcessesChangingOneRecordAtOnceKeepEveryChange) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  Tracker tracker(store, store.initializeStorage().state);
  tracker.change(
      [](model::State& state) {
        state = testing::stateWithProject();
        state.entries.push_back(testing::entryNamed("shared", 0));
      },
      Changes::everything());
  tracker.flushPersistence();
  constexpr int kEach = 150;
  auto other = std::async(std::launch::async, [&] {
    return runHelper({folder.path().string(), "b", std::to_string(kEach), "append-note"});
  });
  for (int i = 0; i < kEach; ++i) {
    tracker.change(
        [](model::State& state) {
          for (auto& entry : state.entries) {
            if (entry.id == "shared") entry.note += "a";
          }
        },
        Changes().record("entries", "shared"));
    tracker.flushPersistence();
    ASSERT_FALSE(tracker.persistFailed());
  }
  const auto run = other.get();
  EXPECT_EQ(run.status, 0);
  const auto document = model::Json::parse(testing::storedDocument(folder.path()));
  std::string note = document["entries"][0]["note"];
  std::sort(note.begin(), note.end());
  EXPECT_EQ(note, std::string(kEach, 'a') + std::string(kEach, 'b'));
  EXPECT_TRUE(eventually([&] { return showsWhatIsStored(tracker, folder.path()); }));
}

// A process killed outright while it writes loses at most the change it had not yet reported
// stored: every one it reported is in the file, whatever moment the kill came at.
TEST(StoreProcesses, AKillDuringWritesLosesNoChangeReportedStored) {
  TempFolder folder;
  {
    StorageSite site(folder.path());
    StateStore store(site);
    Tracker tracker(store, store.initializeStorage().state);
    tracker.change([](model::State& state) { state = testing::stateWithProject(); },
                   Changes::everything());
  }
  std::set<std::string> reported;
  for (int trial = 0; trial < 30; ++trial) {
    SpawnedHelper writer(
        {folder.path().string(), "k" + std::to_string(trial), "100000", "entries"});
    ASSERT_TRUE(writer.started());
    // A different moment each trial: after 1 to 13 reported writes.
    const int seen = 1 + (trial * 7) % 13;
    for (int i = 0; i < seen; ++i) {
      const auto line = writer.readLine();
      ASSERT_TRUE(line) << "trial " << trial;
      ASSERT_TRUE(line->starts_with("stored ")) << *line;
      reported.insert(line->substr(7));
    }
    writer.kill();
    const auto stored = entryIdsStored(folder.path());
    for (const auto& id : reported) {
      ASSERT_TRUE(stored.contains(id)) << id << " was reported stored and is lost";
    }
  }
}

}  // namespace
}  // namespace tikra::store
