/*
 * Tests syncManagedMasterData, which merges delivered team customers, projects and activities into
 * a workspace and returns counts of added, updated and archived records. earlierSync builds a
 * workspace left by a previous sync: managed records, some of them not delivered again, plus local
 * records. delivery is the incoming JSON. The first test traces each merge rule field by field and
 * checks what is persisted. The others cover the keepRates flag and a sync into a workspace that
 * was never loaded.
 */
#include <gtest/gtest.h>

#include "core/masterdata/managed_sync.h"
#include "core/masterdata/queries.h"
#include "core/tests/helpers/masterdata_fixture.h"

namespace tikra::masterdata {
namespace {

using model::Json;

class ManagedSyncTest : public testing::MasterDataTest {};

// A member workspace after an earlier synchronisation, plus one local project.
Json earlierSync() {
  // tc-gone is undelivered and nothing refers to it. tc-held is undelivered but the local project
  // refers to it. ta-arch is already archived, so archiving it again is not counted.
  return {{"activityScope", "project"},
          {"selectedProjectId", "tp1"},
          {"customers",
           {{{"id", "tc1"}, {"name", "Old name"}, {"address", "Local address"}, {"managed", true}},
            {{"id", "tc-gone"}, {"name", "Gone"}, {"managed", true}},
            {{"id", "tc-held"}, {"name", "Held"}, {"managed", true}},
            {{"id", "local-c"}, {"name", "Mine"}}}},
          {"projects",
           {{{"id", "tp1"},
             {"name", "Team one"},
             {"color", "teal"},
             {"hourlyRate", 90},
             {"defaultActivityId", "ta1"},
             {"budget", {{"amount", 5}}},
             {"managed", true}},
            {{"id", "tp-gone"}, {"name", "Retired"}, {"managed", true}},
            {{"id", "local"}, {"name", "Local"}, {"customerId", "tc-held"}}}},
          {"activities",
           {{{"id", "ta1"},
             {"projectId", "tp1"},
             {"name", "Build"},
             {"billable", false},
             {"hourlyRate", 40},
             {"managed", true}},
            {{"id", "ta-gone"}, {"projectId", "tp1"}, {"name", "Old"}, {"managed", true}},
            {{"id", "ta-arch"},
             {"projectId", nullptr},
             {"name", "Archived already"},
             {"archived", true},
             {"managed", true}}}},
          {"entries",
           {{{"id", "e1"},
             {"projectId", "tp1"},
             {"activityId", "ta1"},
             {"startTime", 0},
             {"durationMs", 1000}}}}};
}

// The delivery renames tc1 and tp1, archives tp1 through status, moves ta1 to tp2 and points tp2
// at an undelivered customer. It also includes a project without an id and an activity with a
// blank name and an unknown project.
Json delivery() {
  return {
      {"customers", {{{"id", "tc1"}, {"name", "New name"}}, {{"id", "tc2"}, {"name", "Fresh"}}}},
      {"projects",
       {{{"id", "tp1"},
         {"name", "Team one renamed"},
         {"customerId", "tc1"},
         {"status", "archived"}},
        {{"id", "tp2"}, {"name", "Team two"}, {"customerId", "unknown"}},
        {{"name", "no id"}}}},
      {"activities",
       {{{"id", "ta1"}, {"projectId", "tp2"}, {"name", "Build"}},
        {{"id", "ta2"}, {"projectId", "nowhere"}, {"name", "  "}}}}};
}

TEST_F(ManagedSyncTest, CountsAndMergesADelivery) {
  load(earlierSync());
  // The clock is moved past kNow so that stamps set by the sync can be told apart.
  clock_ = kNow + 100;
  const auto counts = syncManagedMasterData(ctx(), delivery(), false).value;
  EXPECT_EQ(counts.added, 3);     // tc2, tp2, ta2
  EXPECT_EQ(counts.updated, 3);   // tc1, tp1, ta1
  EXPECT_EQ(counts.archived, 2);  // tp-gone, ta-gone (ta-arch was archived already)
  const auto now = state();

  // The sync switches the scope from project to mixed.
  EXPECT_EQ(now.activityScope, model::ActivityScope::Mixed);
  std::vector<std::string> customers;
  for (const auto& c : now.customers) customers.push_back(c.id);
  EXPECT_EQ(customers, (std::vector<std::string>{"tc1", "tc-held", "local-c", "tc2"}))
      << "an undelivered team customer stays only while a project refers to it";
  EXPECT_EQ(now.customers[0].name, "New name");
  // The delivered rename replaces the name, while the address, which the delivery lacks, keeps its
  // local value.
  EXPECT_EQ(now.customers[0].address, "Local address");
  EXPECT_TRUE(now.customers[3].managed);
  EXPECT_EQ(now.customers[3].createdAt, kNow + 100);

  const auto& tp1 = *findProject(now, "tp1");
  EXPECT_EQ(tp1.name, "Team one renamed");
  // The delivery does not carry color, default activity or budget, so tp1 keeps its local values
  // for them.
  EXPECT_EQ(tp1.color, model::ProjectColor::Teal);
  EXPECT_EQ(tp1.defaultActivityId, "ta1");
  EXPECT_TRUE(tp1.budget);
  EXPECT_EQ(tp1.hourlyRate, 0) << "rates are not kept without keepRates";
  EXPECT_EQ(tp1.customerId, "tc1");
  // The delivered status of archived sets the archived flag.
  EXPECT_TRUE(tp1.archived);
  const auto& tp2 = *findProject(now, "tp2");
  EXPECT_FALSE(tp2.customerId) << "a customer outside the delivery is not linked";
  EXPECT_TRUE(tp2.managed);
  EXPECT_FALSE(tp2.archived);
  // Managed records missing from the delivery are archived rather than removed, and local records
  // are left alone.
  EXPECT_TRUE(findProject(now, "tp-gone")->archived);
  EXPECT_FALSE(findProject(now, "local")->archived);
  EXPECT_EQ(now.projects.size(), 4u) << "a delivered project without id is ignored";

  const auto& ta1 = *findActivity(now, "ta1");
  // ta1 follows the delivery to tp2. Its billable flag and rate are not delivered, so billable
  // reads true and the old rate of 40 is cleared.
  EXPECT_EQ(ta1.projectId, "tp2");
  EXPECT_TRUE(ta1.billable);
  EXPECT_FALSE(ta1.hourlyRate);
  EXPECT_EQ(ta1.updatedAt, kNow + 100);
  const auto& ta2 = *findActivity(now, "ta2");
  EXPECT_FALSE(ta2.projectId) << "a project outside the delivery makes the activity shared";
  EXPECT_EQ(ta2.name, "Unnamed activity");
  EXPECT_TRUE(findActivity(now, "ta-gone")->archived);

  EXPECT_EQ(now.selectedProjectId, "local") << "the archived selection moves to the first open one";
  EXPECT_FALSE(now.entries[0].activityId) << "Build moved to another project than the entry's";

  tracker_->flushPersistence();
  EXPECT_EQ(testing::storedDocument(folder_.path()), model::serializeState(now));
}

// Same workspace and delivery with keepRates set to true.
TEST_F(ManagedSyncTest, KeepRatesKeepsLocalRatesAndBillableFlags) {
  load(earlierSync());
  syncManagedMasterData(ctx(), delivery(), true);
  const auto now = state();
  EXPECT_EQ(findProject(now, "tp1")->hourlyRate, 90);
  EXPECT_FALSE(findActivity(now, "ta1")->billable);
  EXPECT_FALSE(findActivity(now, "ta1")->hourlyRate);
  // A record that is new in this delivery has no local rate to keep, so tp2 gets 0 and ta2 stays
  // billable.
  EXPECT_EQ(findProject(now, "tp2")->hourlyRate, 0);
  EXPECT_TRUE(findActivity(now, "ta2")->billable);
}

// No load comes before this sync. Both delivered projects count as added, and the selection skips
// the archived a.
TEST_F(ManagedSyncTest, AnEmptyWorkspaceSelectsTheFirstOpenProject) {
  const auto counts = syncManagedMasterData(
      ctx(),
      {{"projects",
        {{{"id", "a"}, {"name", "A"}, {"status", "archived"}}, {{"id", "b"}, {"name", "B"}}}}},
      false);
  EXPECT_EQ(counts.value.added, 2);
  EXPECT_EQ(state().selectedProjectId, "b");
}

}  // namespace
}  // namespace tikra::masterdata
