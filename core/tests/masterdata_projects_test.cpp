/*
 * Tests the project operations of the master-data layer: adding, cloning, updating, moving,
 * selecting and deleting, plus the read-only project queries. Each test loads a document built by
 * twoProjects, sometimes altered by withInvoicedEntry or withTimerOn. It then checks the returned
 * value and notice, the state read back, and the hook events heard. Refusals are checked by their
 * error key.
 */
#include <gtest/gtest.h>

#include "core/masterdata/projects.h"
#include "core/masterdata/queries.h"
#include "core/tests/helpers/masterdata_fixture.h"

namespace tikra::masterdata {
namespace {

using model::Json;

class ProjectsTest : public testing::MasterDataTest {};

// Two projects; p1 has an own activity (its default), a shared one, and two entries.
Json twoProjects() {
  // p2 is selected, not p1, so tests can see whether an operation moves the selection.
  return {{"activityScope", "mixed"},
          {"selectedProjectId", "p2"},
          {"customers", {{{"id", "c1"}, {"name", "ACME"}}}},
          {"projects",
           {{{"id", "p1"},
             {"name", "Website"},
             {"color", "blue"},
             {"hourlyRate", 80},
             {"customerId", "c1"},
             {"defaultActivityId", "a1"},
             {"budget", {{"amount", 10}, {"unit", "hours"}, {"period", "monthly"}}}},
            {{"id", "p2"}, {"name", "Shop"}}}},
          {"activities",
           {{{"id", "a1"}, {"projectId", "p1"}, {"name", "Design"}, {"updatedAt", 5}},
            {{"id", "a2"}, {"projectId", "p1"}, {"name", "Old"}, {"archived", true}},
            {{"id", "s1"}, {"projectId", nullptr}, {"name", "Meeting"}}}},
          {"entries",
           {{{"id", "e1"},
             {"projectId", "p1"},
             {"activityId", "a1"},
             {"startTime", 1000},
             {"durationMs", 60000}},
            {{"id", "e2"}, {"projectId", "p1"}, {"startTime", 2000}, {"durationMs", 30000}},
            {{"id", "e3"}, {"projectId", "p2"}, {"startTime", 3000}, {"durationMs", 5000}}}}};
}

// Marks e1 of p1 as invoiced, which blocks renaming p1 to a new name and deleting p1.
Json withInvoicedEntry(Json document) {
  document["entries"][0]["invoiced"] = true;
  document["entries"][0]["invoiceId"] = "i1";
  return document;
}

// Puts a running timer on the given project, which limits selecting and deleting.
Json withTimerOn(Json document, const std::string& projectId) {
  document["activeTimer"] = {{"projectId", projectId}, {"startedAt", 1000}};
  return document;
}

TEST_F(ProjectsTest, AddProjectTrimsAppendsSelectsAndAnnounces) {
  load(twoProjects());
  const auto outcome = addProject(ctx(), "  Intranet \n");
  EXPECT_EQ(outcome.notice.key, "app.notices.projectCreated");
  const auto now = state();
  ASSERT_EQ(now.projects.size(), 3u);
  const auto& added = now.projects.back();
  EXPECT_EQ(added.name, "Intranet");
  EXPECT_EQ(added.id, outcome.value.id);
  // The expected id starts with project-, a fixed number and a dash. rfind at 0 tests only that
  // prefix, leaving the rest of the id open.
  EXPECT_EQ(added.id.rfind("project-1767225600000-", 0), 0u);
  EXPECT_EQ(added.createdAt, kNow);
  // A new project has no color, budget, customer or default activity, and a zero hourly rate.
  EXPECT_FALSE(added.color || added.budget || added.customerId || added.defaultActivityId);
  EXPECT_EQ(added.hourlyRate, 0);
  // Adding selects the new project even though p2 was selected, because no timer runs here.
  EXPECT_EQ(now.selectedProjectId, added.id);

  const auto events = heard("project:created");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["project"]["name"], "Intranet");
  EXPECT_EQ(events[0]["type"], "project:created");
  EXPECT_EQ(events[0]["at"], kNow);
  EXPECT_FALSE(events[0].contains("clonedFrom"));

  // Flushing before reading the stored document lets the comparison see the written state, which
  // must equal the serialized in-memory state.
  tracker_->flushPersistence();
  EXPECT_EQ(testing::storedDocument(folder_.path()), model::serializeState(now));
}

TEST_F(ProjectsTest, AddProjectRefusesABlankName) {
  load(twoProjects());
  // Empty, space-only and tab-and-newline names all trim to empty.
  for (const char* name : {"", "   ", "\t\n"}) {
    expectRefused([&] { addProject(ctx(), name); }, "errors.projectNameRequired");
  }
}

TEST_F(ProjectsTest, CloneNamesCountUpCaseInsensitively) {
  struct Case {
    std::vector<std::string> existing;
    std::string expected;
  };
  // Existing copy names match regardless of case. The third case already has (copy) and (copy 2)
  // in other cases, so it gets (copy 3).
  const std::vector<Case> cases = {
      {{"Website"}, "Website (copy)"},
      {{"Website", "Website (copy)"}, "Website (copy 2)"},
      {{"Website", "WEBSITE (COPY)", "website (copy 2)"}, "Website (copy 3)"},
  };
  for (const auto& c : cases) {
    Json projects = Json::array();
    for (std::size_t i = 0; i < c.existing.size(); ++i) {
      projects.push_back({{"id", "p" + std::to_string(i)}, {"name", c.existing[i]}});
    }
    load({{"projects", projects}});
    EXPECT_EQ(cloneProject(ctx(), "p0").value.name, c.expected);
  }
}

TEST_F(ProjectsTest, CloningTwiceGivesCopyThenCopy2) {
  load(twoProjects());
  EXPECT_EQ(cloneProject(ctx(), "p1").value.name, "Website (copy)");
  EXPECT_EQ(cloneProject(ctx(), "p1").value.name, "Website (copy 2)");
  const auto names = [&] {
    std::vector<std::string> out;
    for (const auto& p : state().projects) out.push_back(p.name);
    return out;
  }();
  // Each clone is inserted right after its source, so the later (copy 2) stands before the earlier
  // (copy).
  EXPECT_EQ(names,
            (std::vector<std::string>{"Website", "Website (copy 2)", "Website (copy)", "Shop"}));
}

TEST_F(ProjectsTest, CloneCopiesSettingsAndOwnActivitiesButNoEntries) {
  load(twoProjects());
  // Moving the clock shows that the clone and its activities get the current time, not the
  // source's createdAt.
  clock_ = kNow + 1000;
  const auto outcome = cloneProject(ctx(), "p1");
  EXPECT_EQ(outcome.notice.key, "app.notices.projectCloned");
  const auto now = state();
  // Index 1 is the position right after p1, where the clone is inserted.
  const auto& clone = now.projects[1];
  EXPECT_EQ(clone.id, outcome.value.id);
  EXPECT_NE(clone.id, "p1");
  EXPECT_EQ(clone.createdAt, kNow + 1000);
  EXPECT_EQ(clone.color, model::ProjectColor::Blue);
  EXPECT_EQ(clone.hourlyRate, 80);
  EXPECT_EQ(clone.customerId, "c1");
  ASSERT_TRUE(clone.budget);
  EXPECT_EQ(clone.budget->period, model::BudgetPeriod::Monthly);
  EXPECT_EQ(now.selectedProjectId, clone.id);

  std::vector<model::Activity> copies;
  for (const auto& a : now.activities) {
    if (a.projectId == clone.id) copies.push_back(a);
  }
  // Only p1's own activities are copied, archived a2 included. The shared s1, which has no
  // project, is not copied.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].name, "Design");
  EXPECT_EQ(copies[1].name, "Old");
  EXPECT_TRUE(copies[1].archived);
  for (const auto& copy : copies) {
    EXPECT_NE(copy.id, "a1");
    EXPECT_EQ(copy.createdAt, kNow + 1000);
    // a1's updatedAt is not carried over to its copy.
    EXPECT_FALSE(copy.updatedAt);
  }
  EXPECT_EQ(clone.defaultActivityId, copies[0].id) << "the default follows the copied activity";
  EXPECT_EQ(now.activities.size(), 5u) << "the shared activity is not copied";
  EXPECT_EQ(now.entries.size(), 3u);
  // No entries are copied, so the clone's total is zero.
  EXPECT_EQ(getProjectTotal(now, clone.id), 0);

  const auto events = heard("project:created");
  ASSERT_EQ(events.size(), 1u);
  // A clone is announced as project:created, with clonedFrom naming the source.
  EXPECT_EQ(events[0]["clonedFrom"], "p1");
  EXPECT_EQ(events[0]["project"]["id"], clone.id);
}

TEST_F(ProjectsTest, CloneOfATeamProjectIsAnOrdinaryActiveProject) {
  auto document = twoProjects();
  // Marking the project managed and archived, and one activity managed, shows which flags a clone
  // drops.
  document["projects"][0]["managed"] = true;
  document["projects"][0]["archived"] = true;
  document["activities"][0]["managed"] = true;
  load(document);
  const auto clone = cloneProject(ctx(), "p1").value;
  EXPECT_FALSE(clone.managed);
  EXPECT_FALSE(clone.archived);
  const auto now = state();
  // managed is left out of the JSON form, not written as false.
  EXPECT_FALSE(model::toJson(now.projects[1]).contains("managed"));
  for (const auto& a : now.activities) {
    if (a.projectId == clone.id) {
      EXPECT_FALSE(a.managed) << a.name;
    }
  }
}

TEST_F(ProjectsTest, CloneKeepsTheSelectionWhileATimerRuns) {
  load(withTimerOn(twoProjects(), "p2"));
  cloneProject(ctx(), "p1");
  // The timer runs on p2, so the selection stays there instead of moving to the clone.
  EXPECT_EQ(state().selectedProjectId, "p2");
  expectRefused([&] { cloneProject(ctx(), "nope"); }, "errors.projectNotFound");
}

TEST_F(ProjectsTest, RenamingIsRefusedWithInvoicedEntriesButOtherChangesAreAllowed) {
  load(withInvoicedEntry(twoProjects()));
  expectRefused(
      [&] {
        updateProject(ctx(), "p1", {{"name", "New name"}});
      },
      "errors.projectRenameInvoiced");
  // " Website " trims to the current name, so this is not a rename and is allowed despite the
  // invoiced entry. The other members are applied with it.
  const auto outcome =
      updateProject(ctx(), "p1", {{"name", " Website "}, {"color", "red"}, {"hourlyRate", 95.5}});
  EXPECT_EQ(outcome.notice.key, "app.notices.projectUpdated");
  const auto after = state();
  const auto& project = after.projects[0];
  EXPECT_EQ(project.name, "Website");
  EXPECT_EQ(project.color, model::ProjectColor::Red);
  EXPECT_EQ(project.hourlyRate, 95.5);
  const auto events = heard("project:updated");
  ASSERT_EQ(events.size(), 1u);
  // The event carries both the requested changes and the resulting project.
  EXPECT_EQ(events[0]["changes"]["color"], "red");
  EXPECT_EQ(events[0]["project"]["color"], "red");
}

TEST_F(ProjectsTest, UpdateRefusals) {
  load(twoProjects());
  struct Case {
    const char* id;
    Json changes;
    const char* error;
  };
  // All cases run on the one loaded document, relying on each refusal leaving it unchanged. A
  // non-string name is refused as missing, and a default activity must exist, be unarchived and
  // belong to the project or be shared.
  const std::vector<Case> cases = {
      {"missing", {{"color", "red"}}, "errors.projectNotFound"},
      {"p1", {{"name", "  "}}, "errors.projectNameRequired"},
      {"p1", {{"name", 5}}, "errors.projectNameRequired"},
      {"p1", {{"customerId", "c9"}}, "errors.selectedCustomerNotFound"},
      {"p1", {{"defaultActivityId", "a2"}}, "errors.activityArchived"},
      {"p2", {{"defaultActivityId", "a1"}}, "errors.activityProjectMismatch"},
      {"p1", {{"defaultActivityId", "zz"}}, "errors.activityNotFound"},
      // One bad member refuses the whole change.
      {"p1", {{"color", "green"}, {"customerId", "c9"}}, "errors.selectedCustomerNotFound"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changes.dump());
    expectRefused([&] { updateProject(ctx(), c.id, c.changes); }, c.error);
  }
}

TEST_F(ProjectsTest, UpdateReadsValuesAsLoadingWould) {
  load(twoProjects());
  // Values are read leniently. Null clears the color, the text 12.5 becomes a number, an empty
  // customerId clears the customer, and the shared s1 is accepted as p1's default.
  updateProject(ctx(), "p1",
                {{"color", nullptr},
                 {"hourlyRate", "12.5"},
                 {"customerId", ""},
                 {"defaultActivityId", "s1"},
                 {"budget", {{"amount", 10}}}});
  auto project = state().projects[0];
  EXPECT_FALSE(project.color);
  EXPECT_EQ(project.hourlyRate, 12.5);
  EXPECT_FALSE(project.customerId);
  EXPECT_EQ(project.defaultActivityId, "s1");
  ASSERT_TRUE(project.budget);
  EXPECT_EQ(project.budget->unit, model::BudgetUnit::Hours);
  // A budget sent with only an amount defaults to hours and a total period.
  EXPECT_EQ(project.budget->period, model::BudgetPeriod::Total);

  // A zero amount removes the budget, and null clears the default activity.
  updateProject(ctx(), "p1", {{"budget", {{"amount", 0}}}, {"defaultActivityId", nullptr}});
  project = state().projects[0];
  EXPECT_FALSE(project.budget);
  EXPECT_FALSE(project.defaultActivityId);
}

TEST_F(ProjectsTest, MoveProjectClampsTheIndex) {
  struct Case {
    Json index;
    int landed;
    std::vector<std::string> order;
  };
  // Each case moves b, which starts at index 1 of a, b, c. The index is clamped to 0..2, so 99
  // becomes 2 and -4 becomes 0. Numeric text is read as its number and other text as 0. 1.7
  // truncates to 1, leaving the order unchanged, and null counts as 0.
  const std::vector<Case> cases = {
      {0, 0, {"b", "a", "c"}},   {2, 2, {"a", "c", "b"}},       {99, 2, {"a", "c", "b"}},
      {-4, 0, {"b", "a", "c"}},  {"abc", 0, {"b", "a", "c"}},   {"2", 2, {"a", "c", "b"}},
      {1.7, 1, {"a", "b", "c"}}, {nullptr, 0, {"b", "a", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index.dump());
    load({{"projects",
           {{{"id", "a"}, {"name", "A"}},
            {{"id", "b"}, {"name", "B"}},
            {{"id", "c"}, {"name", "C"}}}}});
    // The returned value is the index where the project landed after clamping.
    EXPECT_EQ(moveProject(ctx(), "b", c.index).value, c.landed);
    std::vector<std::string> order;
    for (const auto& p : state().projects) order.push_back(p.id);
    EXPECT_EQ(order, c.order);
  }
  expectRefused([&] { moveProject(ctx(), "zz", 0); }, "errors.projectNotFound");
}

TEST_F(ProjectsTest, SelectProjectIsRefusedWhileATimerRunsOnAnotherProject) {
  load(withTimerOn(twoProjects(), "p2"));
  // The timer runs on p2, so switching to p1 is refused. Selecting the timer's own project is
  // allowed.
  expectRefused([&] { selectProject(ctx(), "p1"); }, "errors.timerProjectSwitch");
  expectRefused([&] { selectProject(ctx(), "zz"); }, "errors.projectNotFound");
  EXPECT_EQ(selectProject(ctx(), "p2").value, "p2");

  load(twoProjects());
  selectProject(ctx(), "p1");
  EXPECT_EQ(state().selectedProjectId, "p1");
}

TEST_F(ProjectsTest, DeleteProjectRefusals) {
  load(withTimerOn(twoProjects(), "p1"));
  // A running timer on p1 refuses its deletion.
  expectRefused([&] { deleteProject(ctx(), "p1"); }, "errors.projectTimerDelete");
  load(withInvoicedEntry(twoProjects()));
  // With e1 invoiced, p1 cannot be deleted.
  expectRefused([&] { deleteProject(ctx(), "p1"); }, "errors.projectHasInvoicedEntries");
  expectRefused([&] { deleteProject(ctx(), "zz"); }, "errors.projectNotFound");
}

TEST_F(ProjectsTest, DeleteProjectRemovesItsActivitiesAndEntriesAndReplacesTheSelection) {
  auto document = twoProjects();
  // p1 is selected while the timer runs on p2, so deleting p1 must move the selection to p2.
  document["selectedProjectId"] = "p1";
  load(withTimerOn(document, "p2"));
  const auto outcome = deleteProject(ctx(), "p1");
  EXPECT_EQ(outcome.notice.key, "app.notices.projectDeleted");
  EXPECT_EQ(outcome.value.name, "Website");
  const auto now = state();
  ASSERT_EQ(now.projects.size(), 1u);
  EXPECT_EQ(now.selectedProjectId, "p2");
  // a1 and a2 go with p1 and only the shared s1 remains. Of the entries, only p2's e3 remains.
  ASSERT_EQ(now.activities.size(), 1u);
  EXPECT_EQ(now.activities[0].id, "s1");
  ASSERT_EQ(now.entries.size(), 1u);
  EXPECT_EQ(now.entries[0].id, "e3");
  EXPECT_EQ(now.customers.size(), 1u);
  const auto events = heard("project:deleted");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["projectId"], "p1");

  // p2 now carries the timer, so it cannot be deleted either.
  expectRefused([&] { deleteProject(ctx(), "p2"); }, "errors.projectTimerDelete");

  load(twoProjects());
  // Deleting the unselected p2 first and then the selected p1 leaves nothing to select.
  deleteProject(ctx(), "p2");
  deleteProject(ctx(), "p1");
  EXPECT_FALSE(state().selectedProjectId) << "no project left to select";
}

TEST_F(ProjectsTest, DeletingAnUnselectedProjectKeepsTheSelection) {
  load(twoProjects());
  deleteProject(ctx(), "p1");
  EXPECT_EQ(state().selectedProjectId, "p2");
}

TEST_F(ProjectsTest, ProjectQueries) {
  load(withInvoicedEntry(twoProjects()));
  const auto now = state();
  // p1 totals e1's 60000 plus e2's 30000 ms. The invoiced flag on e1 does not exclude it.
  EXPECT_EQ(getProjectTotal(now, "p1"), 90000);
  EXPECT_EQ(getProjectTotal(now, "p2"), 5000);
  // An unknown id totals zero instead of being refused.
  EXPECT_EQ(getProjectTotal(now, "zz"), 0);
  const auto totals = getProjectTotals(now);
  EXPECT_EQ(totals.at("p1"), 90000);
  EXPECT_EQ(totals.at("p2"), 5000);
  // The totals map has no key for an unknown id.
  EXPECT_FALSE(totals.contains("zz"));
  EXPECT_TRUE(hasInvoicedEntries(now, "p1"));
  EXPECT_FALSE(hasInvoicedEntries(now, "p2"));
  ASSERT_NE(getProjectCustomer(now, "p1"), nullptr);
  EXPECT_EQ(getProjectCustomer(now, "p1")->name, "ACME");
  EXPECT_EQ(getProjectCustomer(now, "p2"), nullptr);
  EXPECT_EQ(findProject(now, "zz"), nullptr);
  // For an unknown id, requireProject throws UserError, whereas findProject returns null.
  EXPECT_THROW(requireProject(now, "zz"), UserError);
}

}  // namespace
}  // namespace tikra::masterdata
