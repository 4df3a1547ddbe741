/*
 * Tests setActivityScope on loaded master data. Switching to global merges activities whose names
 * differ only in case into one shared activity. Switching back to project, or on to mixed, gives
 * each project that uses a shared activity its own copy. Each test loads a JSON document through
 * the fixture and sets the fixture clock to control the createdAt and updatedAt stamps. It then
 * calls setActivityScope through ctx() and inspects state() to see how fields combine, how
 * entries, project defaults and the running timer are redirected, which event is heard and what is
 * persisted.
 */
#include <gtest/gtest.h>

#include "core/masterdata/activity_scope.h"
#include "core/masterdata/queries.h"
#include "core/tests/helpers/masterdata_fixture.h"

namespace tikra::masterdata {
namespace {

using model::Json;

class ActivityScopeTest : public testing::MasterDataTest {};

// Builds a minimal entry with start zero and a one-second duration, enough for it to be kept
// whenever its project exists.
Json entry(const char* id, const char* projectId, const char* activityId) {
  return {{"id", id},
          {"projectId", projectId},
          {"activityId", activityId},
          {"startTime", 0},
          {"durationMs", 1000}};
}

// Design in each of two projects, with time on both; p3 uses nothing.
Json designInTwoProjects() {
  // d1 and d2 differ in case and in billable, rate and archived, so each merge rule shows in the
  // result. p2's default and the running timer both point at d2, so their redirection can be
  // checked.
  return {{"activityScope", "project"},
          {"projects",
           {{{"id", "p1"}, {"name", "One"}},
            {{"id", "p2"}, {"name", "Two"}, {"defaultActivityId", "d2"}},
            {{"id", "p3"}, {"name", "Three"}}}},
          {"activities",
           {{{"id", "d1"}, {"projectId", "p1"}, {"name", "Design"}, {"billable", false}},
            {{"id", "x1"}, {"projectId", "p1"}, {"name", "Code"}},
            {{"id", "d2"},
             {"projectId", "p2"},
             {"name", "design"},
             {"hourlyRate", 50},
             {"archived", true}}}},
          {"entries", {entry("e1", "p1", "d1"), entry("e2", "p2", "d2"), entry("e3", "p1", "x1")}},
          {"activeTimer", {{"projectId", "p2"}, {"activityId", "d2"}, {"startedAt", 5}}}};
}

// d2 is folded into d1, the earlier of the two. The result keeps d1's id and spelling, and every
// reference to d2 is rewritten to d1.
TEST_F(ActivityScopeTest, ToGlobalMergesSameNamesAndRedirectsEveryReference) {
  load(designInTwoProjects());
  // Moving the clock past kNow lets the updatedAt check tell the merge stamp apart from the load
  // time.
  clock_ = kNow + 7;
  const auto outcome = setActivityScope(ctx(), "global");
  EXPECT_EQ(outcome.value, model::ActivityScope::Global);
  EXPECT_EQ(outcome.notice.key, "app.notices.activityScopeUpdated");
  const auto now = state();
  EXPECT_EQ(now.activityScope, model::ActivityScope::Global);
  // Three activities become two: the merged Design and Code, which is now shared.
  ASSERT_EQ(now.activities.size(), 2u);
  const auto& design = now.activities[0];
  EXPECT_EQ(design.id, "d1");
  EXPECT_EQ(design.name, "Design");
  EXPECT_FALSE(design.projectId);
  EXPECT_TRUE(design.billable) << "billable if either was";
  EXPECT_EQ(design.hourlyRate, 50) << "takes the other's rate when it had none";
  EXPECT_FALSE(design.archived) << "archived only if both were";
  EXPECT_EQ(design.updatedAt, kNow + 7);
  EXPECT_FALSE(now.activities[1].projectId);
  EXPECT_FALSE(now.activities[1].updatedAt) << "an activity merged with nothing is not stamped";
  EXPECT_EQ(now.entries[0].activityId, "d1");
  EXPECT_EQ(now.entries[1].activityId, "d1");
  EXPECT_EQ(now.entries[2].activityId, "x1");
  EXPECT_EQ(now.projects[1].defaultActivityId, "d1");
  EXPECT_EQ(now.activeTimer->activityId, "d1");
  // The whole rewrite emits exactly one change event, and that event carries the new scope.
  const auto events = heard("activity:changed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["activityScope"], "global");

  // Pending state is written out so that the stored file can be compared with the state in memory.
  tracker_->flushPersistence();
  EXPECT_EQ(testing::storedDocument(folder_.path()), model::serializeState(now))
      << "the rewritten document survives normalisation unchanged";
}

// After the merge to global, going back to project copies the shared d1 into p1 and p2, since each
// still refers to it. The copies get fresh ids.
TEST_F(ActivityScopeTest, BackToProjectGivesEachUsingProjectItsOwnCopy) {
  load(designInTwoProjects());
  setActivityScope(ctx(), "global");
  // The clock moves only after the first switch, so createdAt on the copies marks the second
  // switch.
  clock_ = kNow + 9;
  setActivityScope(ctx(), "project");
  const auto now = state();
  EXPECT_EQ(now.activityScope, model::ActivityScope::Project);
  EXPECT_EQ(findActivity(now, "d1"), nullptr) << "the shared one is used, so it goes";

  // Returns the single activity of a project with exactly this name, and fails the test if more
  // than one matches.
  const auto own = [&](const std::string& projectId, const std::string& name) {
    const model::Activity* found = nullptr;
    for (const auto& a : now.activities) {
      if (a.projectId == projectId && a.name == name) {
        EXPECT_EQ(found, nullptr) << "two " << name << " in " << projectId;
        found = &a;
      }
    }
    return found;
  };
  const auto* design1 = own("p1", "Design");
  const auto* design2 = own("p2", "Design");
  ASSERT_TRUE(design1 && design2);
  EXPECT_NE(design1->id, design2->id);
  EXPECT_EQ(design1->createdAt, kNow + 9);
  // A copy is created, not updated, so updatedAt stays unset.
  EXPECT_FALSE(design1->updatedAt);
  // The copy carries the rate of 50 that d1 took from d2 during the switch to global.
  EXPECT_EQ(design1->hourlyRate, 50);
  EXPECT_EQ(own("p3", "Design"), nullptr) << "p3 never used Design";
  ASSERT_NE(own("p1", "Code"), nullptr);

  EXPECT_EQ(now.entries[0].activityId, design1->id);
  EXPECT_EQ(now.entries[1].activityId, design2->id);
  EXPECT_EQ(now.entries[2].activityId, own("p1", "Code")->id);
  EXPECT_EQ(now.projects[1].defaultActivityId, design2->id);
  EXPECT_EQ(now.activeTimer->activityId, design2->id);
  // After the rewrite, every entry must still resolve to an activity through getEntryActivity.
  for (const auto& e : now.entries) {
    EXPECT_NE(getEntryActivity(now, e), nullptr) << e.id << " lost its activity";
  }
}

// The scope goes from global to mixed while p1 has its own REVIEW and its entry uses the shared
// Review. The shared one is merged into o1 instead of being copied, and the unused s2 stays
// shared.
TEST_F(ActivityScopeTest, ToMixedMergesIntoAnOwnActivityAndKeepsUnusedSharedOnes) {
  load({{"activityScope", "global"},
        {"projects", {{{"id", "p1"}, {"name", "One"}}}},
        {"activities",
         {{{"id", "s1"}, {"projectId", nullptr}, {"name", "Review"}, {"hourlyRate", 30}},
          {{"id", "s2"}, {"projectId", nullptr}, {"name", "Unused"}}}},
        {"entries", {entry("e1", "p1", "s1")}}});
  // An own activity of the same name appears while the scope is global (a team delivery).
  tracker_->change([](model::State& s) {
    // o1 is not billable and is archived, so billable and not archived in the result must come
    // from s1.
    model::Activity own;
    own.id = "o1";
    own.projectId = "p1";
    own.name = "REVIEW";
    own.billable = false;
    own.archived = true;
    s.activities.push_back(own);
  });
  setActivityScope(ctx(), "mixed");
  const auto now = state();
  ASSERT_EQ(now.activities.size(), 2u);
  // s1 is gone, so s2 comes first and o1 keeps its place at the end.
  EXPECT_EQ(now.activities[0].id, "s2");
  EXPECT_FALSE(now.activities[0].projectId);
  const auto& merged = now.activities[1];
  EXPECT_EQ(merged.id, "o1");
  EXPECT_TRUE(merged.billable);
  EXPECT_EQ(merged.hourlyRate, 30);
  EXPECT_FALSE(merged.archived);
  // The clock is not moved in this test, so the merge stamp equals kNow.
  EXPECT_EQ(merged.updatedAt, kNow);
  EXPECT_EQ(now.entries[0].activityId, "o1");
}

// Each case covers a switch that ends with per-project activities. Two shared activities that
// differ only in case, both used by p1, must collapse into a single own copy in p1, not two.
TEST_F(ActivityScopeTest, AProjectGetsOneOwnCopyPerNameWhenSharedActivitiesShareIt) {
  struct Case {
    const char* from;
    const char* to;
  };
  for (const auto& c :
       std::vector<Case>{{"global", "project"}, {"global", "mixed"}, {"mixed", "project"}}) {
    // The trace puts the transition into every failure message inside the loop.
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    load({{"activityScope", c.from},
          {"projects", {{{"id", "p1"}, {"name", "One"}, {"defaultActivityId", "s2"}}}},
          {"activities",
           {{{"id", "s1"}, {"projectId", nullptr}, {"name", "Design"}, {"billable", false}},
            {{"id", "s2"}, {"projectId", nullptr}, {"name", "design"}, {"hourlyRate", 40}}}},
          {"entries", {entry("e1", "p1", "s1"), entry("e2", "p1", "s2")}}});
    setActivityScope(ctx(), c.to);
    const auto now = state();
    ASSERT_EQ(now.activities.size(), 1u) << "both shared ones were used, so both went";
    const auto& own = now.activities[0];
    EXPECT_EQ(own.projectId, "p1");
    // The copy takes the spelling of s1, the first of the pair.
    EXPECT_EQ(own.name, "Design");
    EXPECT_TRUE(own.billable) << "billable if either was";
    // s1 had no rate, so the copy takes s2's rate of 40.
    EXPECT_EQ(own.hourlyRate, 40);
    EXPECT_EQ(now.entries[0].activityId, own.id);
    EXPECT_EQ(now.entries[1].activityId, own.id);
    // p1's default pointed at s2 and is redirected to the one copy.
    EXPECT_EQ(now.projects[0].defaultActivityId, own.id);
  }
}

// An unknown scope string reads as project, and the document is already project. So the call
// changes nothing: there is no notice key and no event.
TEST_F(ActivityScopeTest, UnknownScopesReadAsProjectAndTheSameScopeDoesNothing) {
  load(designInTwoProjects());
  const auto same = setActivityScope(ctx(), "nonsense");
  EXPECT_EQ(same.value, model::ActivityScope::Project);
  EXPECT_TRUE(same.notice.key.empty());
  EXPECT_TRUE(heard("activity:changed").empty());

  // A non-string scope also reads as project. With no projects there is nothing to copy into, so
  // the lone shared activity stays.
  load({{"activityScope", "global"}, {"activities", {{{"id", "s"}, {"name", "S"}}}}});
  setActivityScope(ctx(), 7);
  EXPECT_EQ(state().activityScope, model::ActivityScope::Project);
  EXPECT_EQ(state().activities.size(), 1u) << "without projects nothing is rewritten";
}

}  // namespace
}  // namespace tikra::masterdata
