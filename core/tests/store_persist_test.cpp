#include <gtest/gtest.h>

#include <future>

#include "core/model/state_json.h"
#include "core/store/state_store.h"
#include "core/store/tracker.h"
#include "core/tests/helpers/store_fixture.h"

namespace tikra::store {
namespace {

using testing::eventually;
using testing::stateNamed;
using testing::storedDocument;
using testing::TempFolder;
using testing::WriteGate;

std::string companyOf(const std::string& document) {
  return model::Json::parse(document)["company"]["name"].get<std::string>();
}

class Revisions {
 public:
  StateStore::WriteObserver observer() {
    return [this](const WriteOutcome& outcome) {
      std::lock_guard lock(mutex_);
      values_.push_back(outcome.ok ? outcome.revision : -1);
    };
  }
  std::vector<std::int64_t> values() {
    std::lock_guard lock(mutex_);
    return values_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::int64_t> values_;
};

TEST(StorePersist, AChangeDuringAWriteGivesExactlyOneMoreWriteWithTheLatestState) {
  TempFolder folder;
  StorageSite site(folder.path());
  WriteGate gate;
  StateStore store(site, testing::gatedHooks(gate));
  store.initializeStorage();
  Revisions revisions;
  store.setWriteObserver(revisions.observer());

  gate.close();
  const auto first = store.persistState(stateNamed("w0"));
  ASSERT_TRUE(gate.waitForArrivals(1));
  std::vector<std::shared_future<bool>> later;
  for (int i = 1; i <= 10; ++i)
    later.push_back(store.persistState(stateNamed("w" + std::to_string(i))));

  auto flushed = std::async(std::launch::async, [&] { store.flushPersistence(); });
  EXPECT_EQ(flushed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  gate.open();
  flushed.get();

  EXPECT_TRUE(first.get());
  for (const auto& each : later) EXPECT_TRUE(each.get());
  EXPECT_EQ(revisions.values(), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(companyOf(storedDocument(folder.path())), "w10");
  EXPECT_EQ(store.storageStatus().revision, 3);
}

TEST(StorePersist, TenChangesInOneBatchGiveOneWrite) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  auto init = store.initializeStorage();
  Tracker tracker(store, init.state);
  Revisions revisions;
  store.setWriteObserver(revisions.observer());
  {
    Tracker::Batch batch(tracker);
    for (int i = 0; i < 10; ++i) {
      tracker.change([&](model::State& state) { state.company.name = "n" + std::to_string(i); });
    }
  }
  tracker.flushPersistence();
  EXPECT_EQ(revisions.values(), std::vector<std::int64_t>{2});
  EXPECT_EQ(companyOf(storedDocument(folder.path())), "n9");
}

// The writer takes its copy when its write starts; a batch opened before that must not hand it
// a half-done command.
TEST(StorePersist, AWriteWaitingWhenABatchOpensStoresTheDocumentAsTheBatchFoundIt) {
  TempFolder folder;
  StorageSite site(folder.path());
  WriteGate gate;
  StateStore store(site, testing::gatedHooks(gate));
  Tracker tracker(store, store.initializeStorage().state);
  const auto stored = [&] { return companyOf(storedDocument(folder.path())); };

  gate.close();
  tracker.change([](model::State& state) { state.company.name = "before"; });
  ASSERT_TRUE(gate.waitForArrivals(1));
  {
    Tracker::Batch batch(tracker);
    tracker.change([](model::State& state) { state.company.name = "half"; });
    gate.open();
    EXPECT_TRUE(eventually([&] { return stored() == "before"; }));
    tracker.change([](model::State& state) { state.company.name = "done"; });
  }
  tracker.flushPersistence();
  EXPECT_EQ(stored(), "done");
}

// Keeps the plain text visible inside its envelope.
class WrappingCodec : public EnvelopeCodec {
 public:
  nlohmann::ordered_json seal(std::string_view plain) const override {
    return {{"v", 1}, {"ct", plain}};
  }
  std::string open(const nlohmann::ordered_json& envelope) const override {
    return envelope["ct"].get<std::string>();
  }
};

// The writer reuses its text from one write to the next: a shorter document after a long one,
// and plain writes around a sealed one, must each store exactly their own text.
TEST(StorePersist, EachWriteStoresExactlyItsOwnText) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  store.initializeStorage();
  const model::State longer = stateNamed(std::string(200000, 'L'));
  const model::State shorter = stateNamed("short");
  const auto codec = std::make_shared<WrappingCodec>();
  const auto storedText = [&] { return testing::storedRow(folder.path())->data; };

  ASSERT_TRUE(store.persistState(longer).get());
  EXPECT_TRUE(storedText() == model::serializeState(longer));
  ASSERT_TRUE(store.persistState(shorter).get());
  EXPECT_EQ(storedText(), model::serializeState(shorter));
  store.setDataKey(codec);
  ASSERT_TRUE(store.persistState(longer).get());
  EXPECT_TRUE(storedText() == codec->seal(model::serializeState(longer)).dump());
  store.setDataKey(nullptr);
  ASSERT_TRUE(store.persistState(shorter).get());
  EXPECT_EQ(storedText(), model::serializeState(shorter));
}

TEST(StorePersist, AWriteGoesAboveTheStoredRevisionEvenWhenItsOwnIsLower) {
  TempFolder folder;
  StorageSite site(folder.path());
  // No polling: the stored revision changes behind this store's back.
  StateStore store(site, testing::withoutPolling());
  store.initializeStorage();
  store.persistState(stateNamed("a")).get();
  store.persistState(stateNamed("b")).get();
  ASSERT_EQ(store.storageStatus().revision, 3);
  {
    Database other(folder.path() / "tikranext.db");
    auto row = *other.readState("current");
    row.revision = 7;
    other.putState("current", row);
  }
  EXPECT_TRUE(store.persistState(stateNamed("c")).get());
  EXPECT_EQ(testing::storedRow(folder.path())->revision, 8);
  EXPECT_EQ(store.storageStatus().revision, 8);
}

TEST(StorePersist, OnlyNewerRevisionsOfTheActiveRecordReachSubscribers) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site, testing::withoutPolling());
  store.initializeStorage();
  std::mutex mutex;
  std::vector<std::pair<std::int64_t, std::string>> received;
  const auto unsubscribe = store.subscribe([&](const ForeignState& foreign) {
    std::lock_guard lock(mutex);
    received.emplace_back(foreign.revision, foreign.state.company.name);
  });
  const auto writeBehind = [&](const std::string& recordId, std::int64_t revision,
                               const std::string& name) {
    Database other(folder.path() / "tikranext.db");
    other.putState(recordId, {revision, model::serializeState(stateNamed(name)), 1});
    site.hub().announce(-1, {recordId, revision});
  };

  writeBehind("current", 1, "same revision");
  writeBehind("ws:ws_other", 99, "other workspace");
  writeBehind("current", 2, "newer");
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(mutex);
    return !received.empty();
  }));
  writeBehind("current", 2, "not above");
  store.persistState(stateNamed("own")).get();  // a round trip through the store's threads
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(received, (std::vector<std::pair<std::int64_t, std::string>>{{2, "newer"}}));
  }
  EXPECT_EQ(store.storageStatus().revision, 3);
  unsubscribe();
}

TEST(StorePersist, TwoWindowsOfOneProcessSeeEachOthersWrites) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore storeA(site);
  StateStore storeB(site);
  Tracker a(storeA, storeA.initializeStorage().state);
  Tracker b(storeB, storeB.initializeStorage().state);
  std::atomic<int> heard{0};
  b.setChangeListener([&](const StateChange& change) {
    if (change.revision == 2 && change.workspaceId == "ws_default") ++heard;
  });

  a.change([](model::State& state) { state.company.name = "from A"; }, {"company"});
  a.flushPersistence();
  EXPECT_TRUE(eventually([&] { return b.state().company.name == "from A"; }));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(storeB.storageStatus().revision, 2);
}

TEST(StorePersist, TwoWindowsInLimitedModeSeeEachOthersWrites) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore storeA(site);
  StateStore storeB(site);
  const StoreOptions limited{.forceLimitedMode = true};
  Tracker a(storeA, storeA.initializeStorage(limited).state);
  Tracker b(storeB, storeB.initializeStorage(limited).state);
  a.change([](model::State& state) { state.company.name = "limited A"; });
  a.flushPersistence();
  EXPECT_TRUE(eventually([&] { return b.state().company.name == "limited A"; }));
  b.change([](model::State& state) { state.company.name = "limited B"; });
  b.flushPersistence();
  EXPECT_TRUE(eventually([&] { return a.state().company.name == "limited B"; }));
  // What a later start in limited mode reads is the last write, whichever window made it.
  StorageSite readerSite(folder.path());
  StateStore reader(readerSite);
  EXPECT_EQ(reader.initializeStorage(limited).state.company.name, "limited B");
}

// A foreign revision that arrives while this window's own write is pending or in flight must
// not replace what this window shows: its own write lands above it and becomes the stored one.
TEST(StorePersist, WindowsConvergeWhenAForeignRevisionMeetsAPendingWrite) {
  TempFolder folder;
  StorageSite site(folder.path());
  WriteGate gate;
  StateStore storeA(site, testing::gatedHooks(gate));
  StateStore storeB(site);
  Tracker a(storeA, storeA.initializeStorage().state);
  Tracker b(storeB, storeB.initializeStorage().state);

  gate.close();
  a.change([](model::State& state) { state.company.name = "A1"; });
  ASSERT_TRUE(gate.waitForArrivals(1));
  a.change([](model::State& state) { state.company.name = "A2"; });  // pending behind A1
  b.change([](model::State& state) { state.company.name = "B"; });
  b.flushPersistence();
  // Longer than the poll interval: A's watcher meets B's revision while A is still busy.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  gate.open();
  a.flushPersistence();

  const auto converged = [&] {
    const auto stored = storedDocument(folder.path());
    return model::serializeState(a.state()) == stored && model::serializeState(b.state()) == stored;
  };
  EXPECT_TRUE(eventually(converged));
  EXPECT_EQ(a.state().company.name, "A2");
  EXPECT_EQ(b.state().company.name, "A2");
}

TEST(StorePersist, ConcurrentWritersOfOneProcessConvergeOnTheLastStoredDocument) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore storeA(site);
  StateStore storeB(site);
  Tracker a(storeA, storeA.initializeStorage().state);
  Tracker b(storeB, storeB.initializeStorage().state);
  auto writeMany = [](Tracker& tracker, const std::string& label) {
    for (int i = 0; i < 30; ++i) {
      tracker.change([&](model::State& state) { state.company.name = label + std::to_string(i); });
    }
  };
  std::thread first([&] { writeMany(a, "a"); });
  std::thread second([&] { writeMany(b, "b"); });
  first.join();
  second.join();
  a.flushPersistence();
  b.flushPersistence();
  EXPECT_TRUE(eventually([&] {
    const auto stored = storedDocument(folder.path());
    return model::serializeState(a.state()) == stored && model::serializeState(b.state()) == stored;
  }));
  EXPECT_FALSE(a.persistFailed());
  EXPECT_FALSE(b.persistFailed());
}

}  // namespace
}  // namespace tikra::store
