/*
 * Exercises how StateStore and Tracker write the state document: copies that pile up while the
 * writer is busy, batches, records inserted in runs, text reused between writes, revision
 * numbering, and several stores on one StorageSite seeing each other's writes. WriteGate hooks
 * hold a store's writer at the gate so a test can line up what arrives while a write is in flight,
 * and `eventually` polls until another store has caught up. Revisions start at 1 for the record
 * initializeStorage leaves, and each stored write adds one above the stored revision. ConflictTest
 * then replays a held write of one window over the other window's stored change.
 */
#include <gtest/gtest.h>

#include <array>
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

// Reads company.name out of a stored JSON document; most tests vary only that field to tell one
// write from another.
std::string companyOf(const std::string& document) {
  return model::Json::parse(document)["company"]["name"].get<std::string>();
}

// The revisions a tracker reports stored, in order.
class Revisions {
 public:
  // Fills only the second listener slot, the one told about stored writes; a failed write is
  // recorded as -1 so it stands out among real revisions.
  void listen(Tracker& tracker) {
    tracker.setListeners({{},
                          [this](const Persisted& persisted) {
                            std::lock_guard lock(mutex_);
                            values_.push_back(persisted.persistFailed ? -1 : persisted.revision);
                          },
                          {}});
  }
  // Returns a copy taken under the same mutex the listener locks, so the test never reads the
  // vector while a push is in progress.
  std::vector<std::int64_t> values() {
    std::lock_guard lock(mutex_);
    return values_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::int64_t> values_;
};

// The gate is closed before the first copy, and waitForArrivals(1) confirms the writer is held
// there. The ten later copies then pile up behind it, and when the gate opens they must go out as
// one write carrying only w10.
TEST(StorePersist, CopiesThatComeWhileTheWriterIsBusyGiveOneWriteOfTheLatest) {
  TempFolder folder;
  StorageSite site(folder.path());
  WriteGate gate;
  StateStore store(site, testing::gatedHooks(gate));
  store.initializeStorage();

  gate.close();
  const auto first = store.persistState(stateNamed("w0"));
  ASSERT_TRUE(gate.waitForArrivals(1));
  std::vector<std::shared_future<bool>> later;
  for (int i = 1; i <= 10; ++i)
    later.push_back(store.persistState(stateNamed("w" + std::to_string(i))));

  // The flush runs on its own thread because it blocks while the gate is closed. Timing out after
  // 100 ms shows that it waits for the held write instead of returning early.
  auto flushed = std::async(std::launch::async, [&] { store.flushPersistence(); });
  EXPECT_EQ(flushed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  gate.open();
  flushed.get();

  EXPECT_TRUE(first.get());
  for (const auto& each : later) EXPECT_TRUE(each.get());
  // The first record was revision 1: all eleven copies went out in one write.
  EXPECT_EQ(testing::storedRow(folder.path())->revision, 2);
  EXPECT_EQ(companyOf(storedDocument(folder.path())), "w10");
  EXPECT_EQ(store.storageStatus().revision, 2);
}

// Ten changes made inside one Tracker::Batch are stored together when the batch goes out of scope.
// The listener hears one revision, 2, and the stored name is the last one, n9.
TEST(StorePersist, TenChangesInOneBatchGiveOneWrite) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  auto init = store.initializeStorage();
  Tracker tracker(store, init.state);
  Revisions revisions;
  revisions.listen(tracker);
  {
    Tracker::Batch batch(tracker);
    for (int i = 0; i < 10; ++i) {
      tracker.change([i](model::State& state) { state.company.name = "n" + std::to_string(i); },
                     {"company"});
    }
  }
  tracker.flushPersistence();
  EXPECT_EQ(revisions.values(), std::vector<std::int64_t>{2});
  EXPECT_EQ(companyOf(storedDocument(folder.path())), "n9");
}

// A write never stores part of a batch: one that comes while a batch is open stores nothing of
// what is pending, and the batch's end asks for it again.
TEST(StorePersist, AWriteThatComesWhileABatchIsOpenWaitsForItsEnd) {
  TempFolder folder;
  StorageSite site(folder.path());
  WriteGate gate;
  StateStore store(site, testing::gatedHooks(gate));
  Tracker tracker(store, store.initializeStorage().state);
  const auto stored = [&] { return companyOf(storedDocument(folder.path())); };

  gate.close();
  tracker.change([](model::State& state) { state.company.name = "before"; }, {"company"});
  // The "before" change has reached the writer and is held at the closed gate.
  ASSERT_TRUE(gate.waitForArrivals(1));
  {
    Tracker::Batch batch(tracker);
    tracker.change([](model::State& state) { state.company.name = "half"; }, {"company"});
    gate.open();
    store.flushPersistence();
    // Still empty: the held write found the batch open, so it stored none of the pending changes,
    // not even "before".
    EXPECT_EQ(stored(), "");
    tracker.change([](model::State& state) { state.company.name = "done"; }, {"company"});
  }
  tracker.flushPersistence();
  // The batch's end asks for the write again, and it stores the batch's final value.
  EXPECT_EQ(stored(), "done");
}

// Records added in runs land in their places (a run at the end is placed without asking where
// each goes), and a reader that leaves a collection out reads it as empty.
TEST(StorePersist, RecordsAddedInRunsLandInTheirPlaces) {
  // Each run inserts at a fixed index into the entries list that earlier runs left behind: a1 a2
  // a3; then b1 b2 b3 at 3, the end; c1 c2 at 0, giving 8; d1 d2 d3 at 4, between a2 and a3,
  // giving 11; and a2 e1 e2 at 11, the end again, so a2 appears twice. After each run the stored
  // row must equal the tracker's whole serialized state.
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  Tracker tracker(store, store.initializeStorage().state);
  const struct {
    const char* step;
    std::size_t at;
    std::vector<std::string> ids;
  } runs[] = {
      {"into an empty list", 0, {"a1", "a2", "a3"}},
      {"at the end", 3, {"b1", "b2", "b3"}},
      {"at the start", 0, {"c1", "c2"}},
      {"between two", 4, {"d1", "d2", "d3"}},
      {"after a record whose id is there twice", 11, {"a2", "e1", "e2"}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.step);
    tracker.change(
        [run](model::State& state, Changes& changes) {
          // Stepping `at` one past each inserted element keeps a run in its listed order. Each id
          // is also named in `changes`, so only those records count as changed.
          auto at = state.entries.begin() + static_cast<std::ptrdiff_t>(run.at);
          for (const auto& id : run.ids) {
            model::Entry entry;
            entry.id = id;
            entry.projectId = "p";
            entry.durationMs = 60000;
            at = state.entries.insert(at, entry) + 1;
            changes.record("entries", id);
          }
        },
        Changes().recordsOf("entries"));
    tracker.flushPersistence();
    EXPECT_EQ(testing::storedRow(folder.path())->data, model::serializeState(tracker.state()));
  }

  Database database(folder.path() / "tikranext.db");
  // Passing "entries" as a collection to leave out makes readDocument give that collection as
  // empty. The result matches the tracker's state serialized with its entries cleared.
  constexpr std::array<std::string_view, 1> kLeftOut = {"entries"};
  std::string text;
  database.stateRows().readDocument(
      "current", nullptr, [&](const StateHead&, TextSource& source) { text = wholeText(source); },
      kLeftOut);
  auto withoutEntries = tracker.state();
  withoutEntries.entries.clear();
  EXPECT_EQ(text, model::serializeState(withoutEntries));
}

// Keeps the plain text visible inside its envelope.
class WrappingCodec : public EnvelopeCodec {
 public:
  // Puts the plain text unchanged into the "ct" member, so a sealed row differs from the plain
  // document yet opens back to exactly that document.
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
  // A 200000-character name makes a document far longer than the "short" one that follows it, so
  // any tail left over from the longer text would show.
  const model::State longer = stateNamed(std::string(200000, 'L'));
  const model::State shorter = stateNamed("short");
  const auto codec = std::make_shared<WrappingCodec>();
  const auto storedText = [&] { return testing::storedRow(folder.path())->data; };
  const auto openedText = [&] {
    Database database(folder.path() / "tikranext.db");
    std::string text;
    database.stateRows().readDocument(
        "current", codec.get(),
        [&](const StateHead&, TextSource& source) { text = wholeText(source); });
    return text;
  };

  ASSERT_TRUE(store.persistState(longer).get());
  // EXPECT_TRUE with == is used here, so a failure does not print the 200000-character texts.
  EXPECT_TRUE(storedText() == model::serializeState(longer));
  ASSERT_TRUE(store.persistState(shorter).get());
  EXPECT_EQ(storedText(), model::serializeState(shorter));
  store.setDataKey(codec);
  ASSERT_TRUE(store.persistState(longer).get());
  // With the codec set, the stored row is the envelope, not the plain text; openedText reads it
  // back through the same codec.
  EXPECT_FALSE(storedText() == model::serializeState(longer));
  EXPECT_TRUE(openedText() == model::serializeState(longer));
  store.setDataKey(nullptr);
  ASSERT_TRUE(store.persistState(shorter).get());
  EXPECT_EQ(storedText(), model::serializeState(shorter));
}

// Two writes take the store from revision 1 to 3. Another connection then raises the stored
// revision to 7, and the next write becomes 8, one above what is stored, not 4.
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

// Another writer's revision is taken only for the active record, and only when it lies above
// the document's own.
TEST(StorePersist, OnlyNewerRevisionsOfTheActiveRecordAreTaken) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site, testing::withoutPolling());
  Tracker tracker(store, store.initializeStorage().state);
  std::mutex mutex;
  std::vector<std::int64_t> heard;
  tracker.setListeners({[&](const StateChange& change) {
                          std::lock_guard lock(mutex);
                          heard.push_back(change.revision);
                        },
                        {},
                        {}});
  // Writes a record through a separate connection and announces its id and revision on the site's
  // hub, the way another writer's commit would be heard.
  const auto writeBehind = [&](const std::string& recordId, std::int64_t revision,
                               const std::string& name) {
    Database other(folder.path() / "tikranext.db");
    other.putState(recordId, {revision, model::serializeState(stateNamed(name)), 1});
    site.hub().announce(-1, {recordId, revision});
  };

  // Revision 1 is what the store already holds, so this document is not taken.
  writeBehind("current", 1, "same revision");
  // Belongs to another record id, so it is ignored even at revision 99.
  writeBehind("ws:ws_other", 99, "other workspace");
  writeBehind("current", 2, "newer");
  ASSERT_TRUE(eventually([&] { return tracker.state().company.name == "newer"; }));
  // Equal to the revision already taken, not above it, so the name stays "newer".
  writeBehind("current", 2, "not above");
  tracker.change([](model::State& state) { state.settings.idleNudgeMinutes = 7; }, {"settings"});
  tracker.flushPersistence();
  EXPECT_EQ(tracker.state().company.name, "newer");
  {
    std::lock_guard lock(mutex);
    // The 2 is the foreign revision that was taken; the 3 is the tracker's own settings change,
    // stored one above it.
    EXPECT_EQ(heard, (std::vector<std::int64_t>{2, 3}));
  }
  EXPECT_EQ(store.storageStatus().revision, 3);
}

// Two stores on one site stand for two windows. A's first write becomes revision 2, B adopts it,
// and B's listener must hear that revision for ws_default exactly once.
TEST(StorePersist, TwoWindowsOfOneProcessSeeEachOthersWrites) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore storeA(site);
  StateStore storeB(site);
  Tracker a(storeA, storeA.initializeStorage().state);
  Tracker b(storeB, storeB.initializeStorage().state);
  std::atomic<int> heard{0};
  b.setListeners({[&](const StateChange& change) {
                    if (change.revision == 2 && change.workspaceId == "ws_default") ++heard;
                  },
                  {},
                  {}});

  a.change([](model::State& state) { state.company.name = "from A"; }, {"company"});
  a.flushPersistence();
  EXPECT_TRUE(eventually([&] { return b.state().company.name == "from A"; }));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(storeB.storageStatus().revision, 2);
}

// The same two-window exchange with forceLimitedMode set in both stores, and changes made without
// naming what changed. A fresh site and store started in limited mode then read B's later write.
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
  // A1 is held at the closed gate; A2 waits behind it.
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
  // A's write lands above B's stored revision, so both windows end on A2 and B's own "B" is
  // replaced.
  EXPECT_EQ(a.state().company.name, "A2");
  EXPECT_EQ(b.state().company.name, "A2");
}

// Two threads make 30 changes each through two stores at once. After both flush, both trackers
// must show the same stored document, and neither may report a failed write.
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

namespace tikra::store {
namespace {

// Window A's write is held at the gate while window B stores first: A's write then takes B's
// change in and runs its own pending change again on top — kept when it still holds, dropped
// and reported when the core now refuses it.
class ConflictTest : public ::testing::Test {
 protected:
  // Each test starts with both windows holding a state with one project. A's change listener is
  // replaced by one that records the key of every UserError refused, the initial state is stored
  // under Changes::everything, and construction waits until B has seen the project.
  ConflictTest()
      : site_(folder_.path()),
        storeA_(site_, testing::gatedHooks(gate_)),
        storeB_(site_),
        a_(storeA_, storeA_.initializeStorage().state),
        b_(storeB_, storeB_.initializeStorage().state) {
    a_.setListeners({{}, {}, [this](const UserError& refused) {
                       std::lock_guard lock(mutex_);
                       refused_.push_back(refused.key());
                     }});
    a_.change([](model::State& state) { state = testing::stateWithProject(); },
              Changes::everything());
    a_.flushPersistence();
    EXPECT_TRUE(eventually([&] { return b_.state().projects.size() == 1; }));
  }

  // A adds an entry to project p1 (refused without it) while B's `change` is stored first.
  void addWhileBStores(const std::function<void(model::State&)>& change, const Changes& named) {
    gate_.close();
    a_.change(
        [](model::State& state) {
          // Throws when no project is left, so replaying this change after B cleared the projects
          // is refused.
          if (state.projects.empty()) throw UserError("errors.projectNotFound");
          state.entries.push_back(testing::entryNamed("from-a", 1));
        },
        Changes().record("entries", "from-a"));
    ASSERT_TRUE(gate_.waitForArrivals(2));
    b_.change(change, named);
    b_.flushPersistence();
    gate_.open();
    a_.flushPersistence();
  }

  std::vector<std::string> refused() {
    std::lock_guard lock(mutex_);
    return refused_;
  }

  // Members are built in declaration order, and the initializer list depends on it: the folder
  // before the site, the gate before storeA_, and both stores before the trackers that use them.
  TempFolder folder_;
  StorageSite site_;
  WriteGate gate_;
  StateStore storeA_;
  StateStore storeB_;
  Tracker a_;
  Tracker b_;
  std::mutex mutex_;
  std::vector<std::string> refused_;
};

TEST_F(ConflictTest, APendingChangeThatStillHoldsLandsOnTopOfTheOtherWindows) {
  addWhileBStores([](model::State& state) { state.company.name = "from B"; }, {"company"});
  EXPECT_FALSE(a_.persistFailed());
  EXPECT_TRUE(refused().empty());
  const auto stored = model::Json::parse(storedDocument(folder_.path()));
  EXPECT_EQ(stored["company"]["name"], "from B");
  EXPECT_EQ(stored["entries"].size(), 1u);
  EXPECT_EQ(model::serializeState(a_.state()), storedDocument(folder_.path()));
  // Revision 4 counts 1 for the initial record, 2 for the constructor's write, 3 for B's change
  // and 4 for A's replayed entry.
  EXPECT_EQ(testing::storedRow(folder_.path())->revision, 4);
}

// B removes project p1 while A's entry is held, so replaying A's change throws
// errors.projectNotFound. The change is dropped and reported once, and A ends with neither the
// entry nor the project, matching what is stored.
TEST_F(ConflictTest, APendingChangeNowRefusedIsDroppedAndReported) {
  addWhileBStores([](model::State& state) { state.projects.clear(); },
                  Changes().record("projects", "p1"));
  EXPECT_EQ(refused(), std::vector<std::string>{"errors.projectNotFound"});
  EXPECT_TRUE(a_.state().entries.empty());
  EXPECT_TRUE(a_.state().projects.empty());
  EXPECT_EQ(model::serializeState(a_.state()), storedDocument(folder_.path()));
}

}  // namespace
}  // namespace tikra::store
