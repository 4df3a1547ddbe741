/*
 * These tests cover the activity operations on the MasterDataTest fixture. Each test loads a
 * workspace document, then calls addActivity, updateActivity, archiveActivity, deleteActivity,
 * removeUnusedProjectActivities or the read queries through ctx() or state(). It checks the
 * returned value and notice key, the stored state, and the "activity:changed" events gathered by
 * heard(). Refusals are checked by their error key through expectRefused. Most cases turn on the
 * document's activityScope, "project", "mixed" or "global", which changes name checks, what is
 * offered for a project and which activity fits which project.
 */
#include <gtest/gtest.h>

#include "core/masterdata/activities.h"
#include "core/masterdata/queries.h"
#include "core/tests/helpers/masterdata_fixture.h"
#include "core/util/js.h"

namespace tikra::masterdata {
namespace {

using model::Json;

class ActivitiesTest : public testing::MasterDataTest {};

// The workspace has projects p1 and p2, and p1 owns a1 (rate 70) and a2, whose name starts with Ä
// to test case folding. It also holds a shared, non-billable s1. The scope is "project" unless
// given.
Json projectsWithDesign(const char* scope = "project") {
  return {{"activityScope", scope},
          {"projects", {{{"id", "p1"}, {"name", "One"}}, {{"id", "p2"}, {"name", "Two"}}}},
          {"activities",
           {{{"id", "a1"}, {"projectId", "p1"}, {"name", "Design"}, {"hourlyRate", 70}},
            {{"id", "a2"}, {"projectId", "p1"}, {"name", "Äpfel"}},
            {{"id", "s1"}, {"projectId", nullptr}, {"name", "Meeting"}, {"billable", false}}}}};
}

// Names keep the returned order, so comparisons also check sorting.
std::vector<std::string> names(const std::vector<model::Activity>& activities) {
  std::vector<std::string> out;
  for (const auto& a : activities) out.push_back(a.name);
  return out;
}

TEST_F(ActivitiesTest, DuplicateNamesAreRefusedPerProjectCaseInsensitively) {
  load(projectsWithDesign());
  struct Case {
    const char* projectId;
    const char* name;
    const char* error;  // nullptr: allowed
  };
  // Names are trimmed and compared without case, Ä included, and only against activities of the
  // same project. So "design" is allowed for p2, and "Meeting" for p1 because s1 has no project.
  // An empty or unknown project id is refused as not found.
  const std::vector<Case> cases = {
      {"p1", "design", "errors.duplicateActivityProject"},
      {"p1", " DESIGN ", "errors.duplicateActivityProject"},
      {"p1", "ÄPFEL", "errors.duplicateActivityProject"},
      {"p1", "", "errors.activityNameRequired"},
      {"zz", "Design", "errors.projectNotFound"},
      {"", "Design", "errors.projectNotFound"},
      {"p2", "design", nullptr},
      {"p1", "Meeting", nullptr},
      {"p1", "Design 2", nullptr},
  };
  // Allowed cases add to the same state one after another, so their names are chosen not to clash
  // with each other.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.projectId) + " / " + c.name);
    const Json fields = {{"name", c.name}};
    if (c.error) {
      expectRefused([&] { addActivity(ctx(), c.projectId, fields); }, c.error);
    } else {
      const auto added = addActivity(ctx(), c.projectId, fields).value;
      EXPECT_EQ(added.projectId, c.projectId);
      // The stored name is the trimmed input.
      EXPECT_EQ(findActivity(state(), added.id)->name, std::string(js::trim(c.name)));
    }
  }
}

TEST_F(ActivitiesTest, AddActivityDefaultsAndAnnouncesUnderEachScope) {
  // Under "global" the shared "Meeting" counts for every project, so "meeting" is refused even
  // with an empty project id. An unknown project is still refused.
  load(projectsWithDesign("global"));
  expectRefused(
      [&] {
        addActivity(ctx(), "", {{"name", "meeting"}});
      },
      "errors.duplicateActivityProject");
  expectRefused([&] { addActivity(ctx(), "zz", {{"name", "Review"}}); }, "errors.projectNotFound");
  // Under "global" the given project id is dropped. An empty hourlyRate means no rate, billable
  // defaults to true, createdAt takes the fixture clock and updatedAt stays unset.
  const auto shared = addActivity(ctx(), "p1", {{"name", "Review"}, {"hourlyRate", ""}});
  EXPECT_FALSE(shared.value.projectId) << "under global every activity is shared";
  EXPECT_TRUE(shared.value.billable);
  EXPECT_FALSE(shared.value.hourlyRate);
  EXPECT_EQ(shared.value.createdAt, kNow);
  EXPECT_FALSE(shared.value.updatedAt);
  EXPECT_EQ(shared.notice.key, "app.notices.activityCreated");

  const auto bound =
      addActivity(ctx(), "p2", {{"name", "Support"}, {"billable", false}, {"hourlyRate", 45}});
  EXPECT_FALSE(bound.value.projectId);
  EXPECT_FALSE(bound.value.billable);
  EXPECT_EQ(bound.value.hourlyRate, 45);

  // Only the two successful adds are announced; the refused calls emit nothing.
  const auto events = heard("activity:changed");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["action"], "created");
  EXPECT_EQ(events[0]["activity"]["name"], "Review");
}

TEST_F(ActivitiesTest, UpdateActivityChecksNamesAgainstOthersAndStampsTheChange) {
  load(projectsWithDesign());
  // Renaming a2 to "design" clashes with a1, whereas renaming a1 itself to "DESIGN" below
  // succeeds, since only other activities are compared.
  expectRefused(
      [&] {
        updateActivity(ctx(), "a2", {{"name", "design"}});
      },
      "errors.duplicateActivityProject");
  expectRefused(
      [&] {
        updateActivity(ctx(), "a2", {{"name", " "}});
      },
      "errors.activityNameRequired");
  expectRefused(
      [&] {
        updateActivity(ctx(), "zz", {{"billable", false}});
      },
      "errors.activityNotFound");
  // Moving the clock by 5 ms shows that updatedAt takes the time of the update.
  clock_ = kNow + 5;
  const auto outcome =
      updateActivity(ctx(), "a1", {{"name", "DESIGN"}, {"billable", false}, {"hourlyRate", ""}});
  EXPECT_EQ(outcome.notice.key, "app.notices.activityUpdated");
  const auto after = state();
  const auto* a1 = findActivity(after, "a1");
  EXPECT_EQ(a1->name, "DESIGN");
  EXPECT_FALSE(a1->billable);
  EXPECT_FALSE(a1->hourlyRate);
  EXPECT_EQ(a1->updatedAt, kNow + 5);
  EXPECT_EQ(heard("activity:changed").at(0)["action"], "updated");

  // Archiving is announced as a second event with action "archived".
  archiveActivity(ctx(), "a1");
  EXPECT_TRUE(findActivity(state(), "a1")->archived);
  EXPECT_EQ(heard("activity:changed").at(1)["action"], "archived");
}

TEST_F(ActivitiesTest, DeleteActivityArchivesWhatTimeStillUses) {
  auto document = projectsWithDesign();
  document["entries"] = {{{"id", "e1"},
                          {"projectId", "p1"},
                          {"activityId", "a1"},
                          {"startTime", 0},
                          {"durationMs", 1}}};
  // a1 is now referenced by an entry, a2 by the active timer, and the added a3 by nothing.
  document["activeTimer"] = {{"projectId", "p1"}, {"activityId", "a2"}, {"startedAt", 10}};
  document["activities"].push_back({{"id", "a3"}, {"projectId", "p2"}, {"name", "Unused"}});
  load(document);

  struct Case {
    const char* id;
    bool archived;
    const char* notice;
  };
  for (const auto& c : std::vector<Case>{{"a1", true, "app.notices.activityArchived"},
                                         {"a2", true, "app.notices.activityArchived"},
                                         {"a3", false, "app.notices.activityDeleted"}}) {
    SCOPED_TRACE(c.id);
    // An activity still referenced by an entry or the timer is only archived. An unreferenced one
    // is removed, and the notice key tells which happened.
    const auto outcome = deleteActivity(ctx(), c.id);
    EXPECT_EQ(outcome.value.archived, c.archived);
    EXPECT_EQ(outcome.notice.key, c.notice);
    const auto after = state();
    const auto* left = findActivity(after, c.id);
    if (c.archived) {
      ASSERT_NE(left, nullptr);
      EXPECT_TRUE(left->archived);
    } else {
      EXPECT_EQ(left, nullptr);
    }
  }
  const auto events = heard("activity:changed");
  // One event is recorded per call, and the last one, from removing a3, is "cleanup" listing the
  // removed id.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2]["action"], "cleanup");
  EXPECT_EQ(events[2]["removed"], Json::array({"a3"}));
  expectRefused([&] { deleteActivity(ctx(), "a3"); }, "errors.activityNotFound");
}

TEST_F(ActivitiesTest, RemoveUnusedProjectActivitiesKeepsWhatIsReferenced) {
  // Kept here are "used" (an entry), "def" (p1's defaultActivityId), "timer" (the active timer)
  // and "shared" (entry e2). Both idle ones go, even the archived idle2.
  load({{"activityScope", "mixed"},
        {"projects",
         {{{"id", "p1"}, {"name", "One"}, {"defaultActivityId", "def"}},
          {{"id", "p2"}, {"name", "Two"}}}},
        {"activities",
         {{{"id", "used"}, {"projectId", "p1"}, {"name", "Used"}},
          {{"id", "def"}, {"projectId", "p1"}, {"name", "Default"}},
          {{"id", "timer"}, {"projectId", "p2"}, {"name", "Timer"}},
          {{"id", "idle1"}, {"projectId", "p1"}, {"name", "Idle"}},
          {{"id", "idle2"},
           {"projectId", "p2"},
           {
               "name",
               "Idle",
           },
           {"archived", true}},
          {{"id", "shared"}, {"projectId", nullptr}, {"name", "Shared"}}}},
        {"entries",
         {{{"id", "e1"},
           {"projectId", "p1"},
           {"activityId", "used"},
           {"startTime", 0},
           {"durationMs", 1}},
          {{"id", "e2"},
           {"projectId", "p2"},
           {"activityId", "shared"},
           {"startTime", 0},
           {"durationMs", 1}}}},
        {"activeTimer", {{"projectId", "p2"}, {"activityId", "timer"}, {"startedAt", 5}}}});
  const auto outcome = removeUnusedProjectActivities(ctx());
  EXPECT_EQ(outcome.value, 2);
  EXPECT_EQ(outcome.notice.key, "app.notices.unusedActivitiesRemoved");
  // The notice carries the removed count, and the single event lists the removed ids in stored
  // order.
  EXPECT_EQ(outcome.notice.params, (nlohmann::json{{"count", 2}}));
  std::vector<std::string> left;
  for (const auto& a : state().activities) left.push_back(a.id);
  EXPECT_EQ(left, (std::vector<std::string>{"used", "def", "timer", "shared"}));
  ASSERT_EQ(heard("activity:changed").size(), 1u);
  EXPECT_EQ(heard("activity:changed")[0]["removed"], Json::array({"idle1", "idle2"}));

  // A second run finds nothing: it returns 0 with a different notice key and emits no event.
  const auto again = removeUnusedProjectActivities(ctx());
  EXPECT_EQ(again.value, 0);
  EXPECT_EQ(again.notice.key, "app.notices.noUnusedActivities");
  EXPECT_EQ(heard("activity:changed").size(), 1u);
}

TEST_F(ActivitiesTest, ProjectActivitiesFollowTheScopeAndSortForTheLanguage) {
  const Json activities = {
      {{"id", "z"}, {"projectId", "p1"}, {"name", "Zebra"}},
      {{"id", "old"}, {"projectId", "p1"}, {"name", "Aaa"}, {"archived", true}},
      {{"id", "ae"}, {"projectId", "p1"}, {"name", "Äther"}},
      {{"id", "ap"}, {"projectId", "p1"}, {"name", "apple"}},
      {{"id", "other"}, {"projectId", "p2"}, {"name", "Other"}},
      {{"id", "sh"}, {"projectId", nullptr}, {"name", "Beta"}}};
  struct Case {
    const char* scope;
    bool includeArchived;
    std::vector<std::string> expected;
  };
  // "project" offers p1's own activities, "mixed" adds the shared ones, and "global" offers only
  // shared ones. Sorting for "de" ignores case and places Ä with A. The archived "Aaa" appears
  // only when asked for, and then after the active ones even though it would sort first.
  const std::vector<Case> cases = {
      {"project", false, {"apple", "Äther", "Zebra"}},
      {"project", true, {"apple", "Äther", "Zebra", "Aaa"}},
      {"mixed", false, {"apple", "Äther", "Beta", "Zebra"}},
      {"global", false, {"Beta"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scope);
    auto document = projectsWithDesign(c.scope);
    document["activities"] = activities;
    // normalisation keeps a project id under every scope; the scope decides what is offered
    load(document);
    EXPECT_EQ(names(getProjectActivities(state(), "p1", c.includeArchived, "de")), c.expected);
  }
}

TEST_F(ActivitiesTest, ResolvingAnActivityForAProject) {
  // a1 belongs to p1, s1 is shared, arch is p1's archived one.
  struct Case {
    const char* scope;
    const char* activity;
    const char* project;
    bool allowArchived;
    const char* result;  // the id answered, "" for none, or the refusal's key
  };
  // A shared activity fits any project under "mixed" and "global" but no project under "project".
  // a1 fits only p1 under every scope. An archived activity is refused unless allowArchived is
  // set, and an empty activity gives no id.
  const std::vector<Case> cases = {
      {"mixed", "", "p1", false, ""},
      {"mixed", "a1", "p1", false, "a1"},
      {"mixed", "s1", "p2", false, "s1"},
      {"mixed", "arch", "p1", true, "arch"},
      {"mixed", "zz", "p1", false, "errors.activityNotFound"},
      {"mixed", "a1", "p2", false, "errors.activityProjectMismatch"},
      {"mixed", "arch", "p1", false, "errors.activityArchived"},
      {"project", "a1", "p1", false, "a1"},
      {"project", "s1", "p1", false, "errors.activityProjectMismatch"},
      {"global", "s1", "p2", false, "s1"},
      {"global", "a1", "p1", false, "a1"},
      {"global", "a1", "p2", false, "errors.activityProjectMismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scope) + " / " + c.activity + " for " + c.project);
    auto document = projectsWithDesign(c.scope);
    document["activities"].push_back(
        {{"id", "arch"}, {"projectId", "p1"}, {"name", "Gone"}, {"archived", true}});
    load(document);
    // The answered id, or "" for an empty optional, is compared with result. A UserError's key is
    // compared instead when the call refuses.
    try {
      EXPECT_EQ(
          resolveActivityForProject(state(), c.activity, c.project, c.allowArchived).value_or(""),
          c.result);
    } catch (const UserError& error) {
      EXPECT_EQ(error.key(), c.result);
    }
  }
}

TEST_F(ActivitiesTest, BillableDefaultAndEntryActivity) {
  auto document = projectsWithDesign("mixed");
  // a1 is made non-billable, so its flag must show through for p1.
  document["activities"][0]["billable"] = false;
  document["entries"] = {{{"id", "e1"},
                          {"projectId", "p1"},
                          {"activityId", "a1"},
                          {"startTime", 0},
                          {"durationMs", 1}},
                         {{"id", "e2"},
                          {"projectId", "p2"},
                          {"activityId", "s1"},
                          {"startTime", 0},
                          {"durationMs", 1}},
                         {{"id", "e3"}, {"projectId", "p2"}, {"startTime", 0}, {"durationMs", 1}}};
  load(document);
  const auto now = state();
  // The activity's billable flag is used only when the activity fits the project. An activity that
  // does not fit, an unknown one or an empty id falls back to true.
  EXPECT_FALSE(getBillableDefault(now, "p1", "a1"));
  EXPECT_TRUE(getBillableDefault(now, "p2", "a1")) << "a1 does not fit p2";
  EXPECT_FALSE(getBillableDefault(now, "p2", "s1"));
  EXPECT_TRUE(getBillableDefault(now, "p1", "zz"));
  EXPECT_TRUE(getBillableDefault(now, "p1", ""));
  // getEntryActivity returns nullptr both for an entry without an activity and for an unknown
  // entry.
  ASSERT_NE(getEntryActivity(now, "e1"), nullptr);
  EXPECT_EQ(getEntryActivity(now, "e1")->id, "a1");
  EXPECT_EQ(getEntryActivity(now, "e2")->id, "s1");
  EXPECT_EQ(getEntryActivity(now, "e3"), nullptr);
  EXPECT_EQ(getEntryActivity(now, "zz"), nullptr);
}

}  // namespace
}  // namespace tikra::masterdata
