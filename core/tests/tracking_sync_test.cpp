/*
 * Tests how managed entries are replaced from a source list and how external locks follow a list
 * of ids, both against the fixture's live tracker state. Each test puts entries in first, calls
 * one sync function with the fixture's context, and compares the returned counts with the entries
 * left in state. Advancing clock_ before a sync lets createdAt and updatedAt show which entries
 * that sync wrote.
 */
#include <gtest/gtest.h>

#include "core/model/state_json.h"
#include "core/tests/tracking_test_support.h"
#include "core/tracking/entry_sync.h"

namespace tikra::tracking {
namespace {

using model::Json;
using model::Ms;
using testing::kHour;
using testing::localMs;

class EntrySyncTest : public testing::TrackingTest {
 protected:
  // An entry as a sync creates it: flagged managed, in the group team that record() also sends.
  static model::Entry managed(std::string id, Ms start, std::string group = "team") {
    auto e = entry(std::move(id), start, kHour);
    e.managed = true;
    e.managedGroup = std::move(group);
    return e;
  }
  // A source record whose defaults match managed(). Each key of extra replaces its default.
  static Json record(const std::string& id, Ms start, Json extra = Json::object()) {
    Json r = {{"id", id},   {"projectId", "p"}, {"startTime", start}, {"durationMs", kHour},
              {"note", ""}, {"billable", true}, {"group", "team"}};
    for (const auto& [key, value] : extra.items()) r[key] = value;
    return r;
  }

  // Entry ids in stored order. This shows that kept entries stay in place and additions go to the
  // end.
  std::vector<std::string> ids() const {
    std::vector<std::string> found;
    for (const auto& e : state().entries) found.push_back(e.id);
    return found;
  }

  const Ms nine_ = localMs(2026, 6, 1, 9);
};

TEST_F(EntrySyncTest, TheSourceListReplacesManagedEntriesExceptInvoicedOnes) {
  put(entry("local", nine_, kHour));
  put(managed("same", nine_));
  put(managed("changed", nine_));
  put(managed("gone", nine_));
  put(invoiced(managed("billedGone", nine_)));
  put(invoiced(managed("billedChanged", nine_)));
  clock_ += kHour;
  const Json list = {
      record("same", nine_),
      record("changed", nine_, {{"durationMs", -5}, {"activityId", "qa"}}),
      record("billedChanged", nine_, {{"note", "new"}}),
      record("new", nine_ + kHour, {{"activityId", "a"}, {"durationMs", "1800000"}}),
      record("new", nine_ + 2 * kHour),  // the last record with an id counts
      record("local", nine_, {{"note", "taken over?"}}),
      record("noProject", nine_, {{"projectId", "gone"}}),
      record("noStart", nine_, {{"startTime", "later"}}),
      {{"projectId", "p"}, {"startTime", nine_}, {"durationMs", 1}},
      "not a record",
  };
  // changed is the one update, new the one addition, and gone the one removal. Both invoiced
  // managed entries count as locked and stay, whether missing or changed. Nothing is added from a
  // record that names an unknown project, has a non-numeric start or no id, or is not an object,
  // and local is not taken over.
  const auto counts = syncManagedEntries(ctx(), list);
  EXPECT_EQ(counts, (ManagedSyncCounts{.added = 1, .updated = 1, .removed = 1, .locked = 2}));
  EXPECT_EQ(ids(), (std::vector<std::string>{"local", "same", "changed", "billedGone",
                                             "billedChanged", "new"}));
  EXPECT_EQ(model::toJson(*stored("local")), model::toJson(entry("local", nine_, kHour)))
      << "a local entry keeps its id to itself";
  const auto changed = *stored("changed");
  // A negative duration is stored as zero.
  EXPECT_EQ(changed.durationMs, 0);
  EXPECT_FALSE(changed.activityId) << "qa does not fit project p";
  EXPECT_EQ(changed.updatedAt, clock_);
  // An unchanged record leaves updatedAt unset.
  EXPECT_FALSE(stored("same")->updatedAt);
  EXPECT_EQ(stored("billedChanged")->note, "");
  const auto added = *stored("new");
  EXPECT_EQ(added.startTime, nine_ + 2 * kHour);
  EXPECT_TRUE(added.managed);
  EXPECT_EQ(added.managedGroup, "team");
  EXPECT_EQ(added.createdAt, clock_);
  EXPECT_FALSE(added.invoiced);
}

TEST_F(EntrySyncTest, AnEmptyListRemovesManagedOpenEntriesAndKeepsInvoicedOnes) {
  put(entry("local", nine_, kHour));
  put(managed("m1", nine_));
  put(managed("m2", nine_));
  put(invoiced(managed("billed", nine_)));
  // With nothing listed, every open managed entry is removed and every invoiced one is counted as
  // locked and kept.
  EXPECT_EQ(syncManagedEntries(ctx(), Json::array()),
            (ManagedSyncCounts{.added = 0, .updated = 0, .removed = 2, .locked = 1}));
  EXPECT_EQ(ids(), (std::vector<std::string>{"local", "billed"}));
}

TEST_F(EntrySyncTest, ExternalLocksFollowTheNamedIds) {
  put(entry("open", nine_, kHour));
  put(invoiced(entry("billed", nine_, kHour)));
  auto held = invoiced(entry("held", nine_, kHour));
  held.invoiceId.reset();
  held.externalLock = true;
  auto released = held;
  released.id = "released";
  put(held);
  put(released);
  // open becomes locked and held stays locked. released is not named, so it is unlocked. billed is
  // already invoiced and counts as neither.
  EXPECT_EQ(syncExternalLocks(ctx(), {"open", "billed", "held"}),
            (ExternalLockCounts{.locked = 1, .unlocked = 1}));
  const auto open = *stored("open");
  EXPECT_TRUE(open.invoiced && open.externalLock && !open.invoiceId);
  EXPECT_EQ(stored("billed")->invoiceId, "inv") << "an invoiced entry stays with its invoice";
  EXPECT_TRUE(stored("held")->externalLock);
  const auto opened = *stored("released");
  EXPECT_FALSE(opened.invoiced || opened.externalLock || opened.invoiceId);
}

}  // namespace
}  // namespace tikra::tracking
