/*
 * Tests what loading does with a damaged stored state. Dropped items and unreadable sections are
 * reported, and the raw original is set aside once: in the quarantine, or in limited mode under a
 * preference key beside the original. The repaired document is then stored one revision higher.
 * Revision arithmetic is checked against its bound of 2^53 − 1, along with the reset of damaged
 * revisions to one and the refusal of a write when no revision is left. StartedOn writes a raw
 * record into a fresh folder and starts a store on it, keeping folder, site and store alive for
 * the checks.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "core/model/state_json.h"
#include "core/store/fallback_file.h"
#include "core/store/revision.h"
#include "core/store/state_store.h"
#include "core/tests/helpers/store_fixture.h"

namespace tikra::store {
namespace {

using testing::storedRow;
using testing::TempFolder;

// Two projects, an activity of the first, and entries of both.
model::Json workspaceDocument() {
  // The two projects and the entries split between them let one damaged project take its entries
  // with it in the dropped counts.
  return model::Json::parse(R"({
    "projects": [{"id": "p1", "name": "Alpha"}, {"id": "p2", "name": "Beta"}],
    "activities": [{"id": "a1", "name": "Design", "projectId": "p1"}],
    "entries": [
      {"id": "e1", "projectId": "p1", "startTime": 1000, "durationMs": 60000},
      {"id": "e2", "projectId": "p1", "startTime": 2000, "durationMs": 60000},
      {"id": "e3", "projectId": "p2", "startTime": 3000, "durationMs": 60000}
    ],
    "company": {"name": "Kept Ltd"}
  })");
}

// A data folder whose active record holds `raw` at `revision`, as an outside editor or a
// broken write would leave it.
void storeRaw(const TempFolder& folder, const std::string& raw, std::int64_t revision) {
  StorageSite site(folder.path());
  {
    StateStore store(site);
    // Initialising once creates the schema. The scope closes the store before the record is
    // overwritten from outside.
    store.initializeStorage();
  }
  Database database(folder.path() / "tikranext.db");
  // Replaces the active record with the raw text and revision, bypassing every check the store
  // makes.
  database.putState("current", {revision, raw, 1});
}

// A store started on such a folder.
class StartedOn {
 public:
  // The folder is built before the constructor body runs. The raw record is written before any
  // store exists, so the store meets the damage at its first start.
  StartedOn(const std::string& raw, std::int64_t revision) {
    storeRaw(folder, raw, revision);
    site = std::make_unique<StorageSite>(folder.path());
    store = std::make_unique<StateStore>(*site);
    result = store->initializeStorage();
  }

  TempFolder folder;
  std::unique_ptr<StorageSite> site;
  // Held by pointer so the site and store are built in the body, after storeRaw. The store keeps
  // referring to *site.
  std::unique_ptr<StateStore> store;
  InitResult result;
};

TEST(StoreLoadDamage, WhatLoadingLosesIsReportedAndItsOriginalSetAsideOnce) {
  auto nameNumber = workspaceDocument();
  nameNumber["projects"][1]["name"] = 5;
  auto projectsNumber = workspaceDocument();
  projectsNumber["projects"] = 4;
  struct Case {
    std::string rule;
    std::string raw;
    model::DroppedCounts dropped;
    std::vector<std::string> unreadable;
    bool replaced;
    std::string company;  // what stays of the document
  };
  const std::vector<Case> cases = {
      {"a project's name is a number",
       nameNumber.dump(),
       {0, 1, 0, 1, 0, 0},
       {},
       false,
       "Kept Ltd"},
      {"the state is null", "null", {}, {}, true, ""},
      {"projects is a number",
       projectsNumber.dump(),
       {0, 0, 1, 3, 0, 0},
       {"projects"},
       false,
       "Kept Ltd"},
  };
  for (const auto& c : cases) {
    StartedOn started(c.raw, 5);
    const auto& result = started.result;
    auto& store = *started.store;
    // Each case must report damage whose counts, unreadable sections and replaced flag match the
    // case. The revision itself is not flagged.
    ASSERT_TRUE(result.damage) << c.rule;
    EXPECT_EQ(result.damage->dropped, c.dropped) << c.rule;
    EXPECT_EQ(result.damage->unreadable, c.unreadable) << c.rule;
    EXPECT_EQ(result.damage->replaced, c.replaced) << c.rule;
    EXPECT_FALSE(result.damage->revision) << c.rule;
    EXPECT_EQ(result.state.company.name, c.company) << c.rule;

    // The original is in the quarantine, and the repaired document stored above it.
    const auto quarantined = store.quarantined();
    ASSERT_EQ(quarantined.size(), 1u) << c.rule;
    EXPECT_EQ(quarantined[0].key, "current") << c.rule;
    EXPECT_EQ(quarantined[0].raw, c.raw) << c.rule;
    EXPECT_EQ(result.damage->original.key, "current") << c.rule;
    EXPECT_EQ(store.setAsideText(result.damage->original), c.raw) << c.rule;
    const auto row = storedRow(started.folder.path());
    // The repaired document is stored one above the damaged record's revision 5.
    EXPECT_EQ(row->revision, 6) << c.rule;
    EXPECT_EQ(row->data, model::serializeState(result.state)) << c.rule;
    EXPECT_EQ(result.revision, 6) << c.rule;

    // A second start on the repaired record finds no damage and adds nothing to the quarantine.
    StateStore again(*started.site);
    EXPECT_FALSE(again.initializeStorage().damage) << c.rule;
    EXPECT_EQ(again.quarantined().size(), 1u) << c.rule;
  }
}

TEST(StoreLoadDamage, AnIntactDocumentIsNeitherReportedNorRewritten) {
  const auto raw = workspaceDocument().dump();
  StartedOn started(raw, 5);
  EXPECT_FALSE(started.result.damage);
  EXPECT_EQ(started.result.revision, 5);
  // An intact document is left exactly as stored, at its own revision.
  EXPECT_EQ(storedRow(started.folder.path())->data, raw);
  EXPECT_TRUE(started.store->quarantined().empty());
}

// A damaged record that cannot be set aside stays exactly as it is: start-up fails instead.
TEST(StoreLoadDamage, WhatCannotBeSetAsideIsNotOverwritten) {
  TempFolder folder;
  const std::string raw = "null";
  storeRaw(folder, raw, 5);
  {
    Database database(folder.path() / "tikranext.db");
    // The trigger aborts every insert into the quarantine, so setting the original aside must
    // fail.
    database.connection().exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON quarantine BEGIN SELECT RAISE(ABORT, 'full'); END");
  }
  StorageSite site(folder.path());
  StateStore store(site);
  try {
    store.initializeStorage();
    FAIL() << "a damaged record was taken without setting it aside";
  } catch (const StorageUnavailableError& e) {
    // Start-up fails as unavailable, and the message says the record could not be set aside.
    EXPECT_NE(std::string(e.what()).find("could not be set aside"), std::string::npos) << e.what();
  }
  // The damaged record keeps its revision and text, so nothing is lost that was not first set
  // aside.
  const auto row = storedRow(folder.path());
  EXPECT_EQ(row->revision, 5);
  EXPECT_EQ(row->data, raw);
  EXPECT_TRUE(store.quarantined().empty());
}

// The limited-mode file holds the preferences when the database cannot be opened; the original
// is set aside beside its key there.
TEST(StoreLoadDamage, InLimitedModeTheOriginalIsSetAsideBesideItsKey) {
  TempFolder folder;
  // A file of 'x' bytes is no database, so state and preferences live in the fallback file.
  std::ofstream(folder.path() / "tikranext.db") << std::string(4096, 'x');
  auto document = workspaceDocument();
  // An entry pointing at a project that does not exist is dropped when loading.
  document["entries"][0]["projectId"] = "gone";
  const auto raw = document.dump();
  StorageSite site(folder.path());
  site.preferences().set("tikranext-v1", raw);
  StateStore store(site);
  const auto result = store.initializeStorage({.forceLimitedMode = true});
  ASSERT_TRUE(result.damage);
  EXPECT_EQ(result.damage->dropped, (model::DroppedCounts{0, 0, 0, 1, 0, 0}));
  const auto& original = result.damage->original;
  // The original is set aside under a new key that starts with the record's key.
  EXPECT_TRUE(original.preferenceKey.starts_with("tikranext-v1.corrupt-"))
      << original.preferenceKey;
  EXPECT_EQ(store.setAsideText(original), raw);

  FallbackFile file(folder.path() / "tikranext-fallback.json");
  // The fallback file holds both the original under its new key and the repaired document under
  // the record key.
  EXPECT_EQ(file.get(original.preferenceKey), raw);
  EXPECT_EQ(file.get("tikranext-v1"), model::serializeState(result.state));
  StateStore again(site);
  EXPECT_FALSE(again.initializeStorage({.forceLimitedMode = true}).damage);
}

// ---- revisions ------------------------------------------------------------------------------

TEST(StoreRevision, TheNextRevisionStaysWithinWhatAPageCanCount) {
  // kMaxRevision is 2^53 − 1, the largest integer a double holds exactly.
  constexpr auto kMax = kMaxRevision;
  constexpr auto kWrapped = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t stored;
    std::int64_t own;
    std::optional<std::int64_t> next;
  };
  // Beyond 2^53 − 1, and below 1 (what wrapping left behind), a stored value counts as none.
  const std::vector<Case> cases = {
      {0, 0, 1},
      {7, 3, 8},
      {3, 7, 8},
      {kMax - 1, 0, kMax},
      {kMax, 0, std::nullopt},
      {0, kMax, std::nullopt},
      {kMax + 1, 4, 5},
      {kWrapped, 0, 1},
      {std::numeric_limits<std::int64_t>::min(), 2, 3},
      {-5, 0, 1},
  };
  // nextRevision gives one above the larger of the stored and own values, where a stored value
  // outside 1 to kMax counts as zero. It gives nothing when the result would pass kMax. Examples:
  // 7 and 3 give 8, and kMax + 1 with 4 gives 5.
  for (const auto& c : cases) {
    EXPECT_EQ(nextRevision(c.stored, c.own), c.next) << c.stored << " / " << c.own;
  }
  EXPECT_EQ(kMaxRevision, 9007199254740991);
}

TEST(StoreRevision, ADamagedRevisionIsReportedAndTheRecordStartsAgainAtOne) {
  // Both ends of the int64 range, a value just past kMax, a negative and zero: each is a damaged
  // revision.
  for (const std::int64_t damaged : {std::numeric_limits<std::int64_t>::max(), kMaxRevision + 1,
                                     std::int64_t{-9}, std::int64_t{0}}) {
    const auto raw = workspaceDocument().dump();
    StartedOn started(raw, damaged);
    const auto& result = started.result;
    auto& store = *started.store;
    ASSERT_TRUE(result.damage) << damaged;
    EXPECT_TRUE(result.damage->revision) << damaged;
    // A damaged revision alone drops nothing. All three entries load, and the original is still
    // set aside.
    EXPECT_EQ(result.damage->dropped.total(), 0) << damaged;
    EXPECT_EQ(result.state.entries.size(), 3u) << damaged;
    EXPECT_EQ(store.setAsideText(result.damage->original), raw) << damaged;
    // The record starts again at revision one, so the next write stores two.
    EXPECT_EQ(result.revision, 1) << damaged;
    EXPECT_TRUE(store.persistState(result.state).get()) << damaged;
    EXPECT_EQ(storedRow(started.folder.path())->revision, 2) << damaged;
  }
}

TEST(StoreRevision, AWriteWithNoRevisionLeftFailsAndLeavesTheRecord) {
  const auto raw = workspaceDocument().dump();
  StartedOn started(raw, kMaxRevision);
  EXPECT_FALSE(started.result.damage);
  EXPECT_EQ(started.result.revision, kMaxRevision);
  // At kMaxRevision there is no revision left to store. The write fails, lastWriteFailed reports
  // it, and the record stays as it was.
  EXPECT_FALSE(started.store->persistState(testing::stateNamed("never stored")).get());
  EXPECT_TRUE(started.store->lastWriteFailed());
  const auto row = storedRow(started.folder.path());
  EXPECT_EQ(row->revision, kMaxRevision);
  EXPECT_EQ(row->data, raw);
}

// Damaged behind a running store's back: the next write does not add to the damaged value but
// stores one above its own revision.
TEST(StoreRevision, AWriteOverADamagedRevisionCountsItAsNone) {
  TempFolder folder;
  StorageSite site(folder.path());
  // Without polling, the store does not notice the outside write and still holds its own revision.
  StateStore store(site, testing::withoutPolling());
  store.initializeStorage();
  ASSERT_TRUE(store.persistState(testing::stateNamed("own")).get());
  {
    Database database(folder.path() / "tikranext.db");
    // int64 max counts as no revision, so the next write stores one above the store's own revision
    // (3 here) instead of failing.
    database.putState("current", {std::numeric_limits<std::int64_t>::max(),
                                  model::serializeState(testing::stateNamed("outside")), 1});
  }
  EXPECT_TRUE(store.persistState(testing::stateNamed("again")).get());
  EXPECT_EQ(storedRow(folder.path())->revision, 3);
}

}  // namespace
}  // namespace tikra::store
