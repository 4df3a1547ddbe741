/*
 * Tests normalizeState, which turns any parsed JSON into a valid State. It drops records that lack
 * an identity or point at records not kept, repairs field types and ranges, and reports dropped
 * counts, unreadable members and whether the input was replaced. Most tests run tables of small
 * documents through normalizeText at kNow and compare the state, the dropped counts or the
 * serialised text. Later tests cover unwrapping of wrapped documents, unknown record members, a
 * second pass and the const and moving forms.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/tests/helpers/test_paths.h"

namespace tikra::model {
namespace {

constexpr std::int64_t kNow = 1767225600000;  // 2026-01-01T00:00:00Z

// Parses the text and normalises it at kNow, so fields defaulted to the read time equal kNow.
NormalizeResult normalizeText(std::string_view text) {
  return normalizeState(Json::parse(text), kNow);
}

// A missing file must fail loudly, not read as an empty document.
std::string fixture(const std::string& name) {
  const auto path = std::filesystem::path(tikra::testing::fixturesDir()) / "model" / name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("missing fixture " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

template <typename Record>
std::vector<std::string> idsOf(const std::vector<Record>& records) {
  std::vector<std::string> ids;
  for (const auto& record : records) ids.push_back(record.id);
  return ids;
}

using Ids = std::vector<std::string>;

// One small document per rule that drops records: what stays and what is counted.
TEST(NormalizeState, DropsRecordsWithoutTheirIdentityAndCountsThem) {
  struct Case {
    const char* rule;
    const char* document;
    DroppedCounts dropped;
  };
  // In the entries case, e4's numeric strings parse, so the four drops are e1, e2, the numeric id
  // and the bare string. Blank names are repaired and only non-string or missing names drop,
  // giving two customers and two projects. Only a2 goes, because a null, numeric or missing
  // projectId reads as shared. Blocked areas need a non-blank id and a duration from 60000 to
  // 86400000 inclusive, so only b2 and b3 stay.
  const std::vector<Case> cases = {
      {"entry of an unknown project",
       R"({"projects":[{"id":"p1","name":"P"}],
           "entries":[{"id":"e1","projectId":"p1","startTime":1,"durationMs":2},
                      {"id":"e2","projectId":"gone","startTime":1,"durationMs":2}]})",
       {.entries = 1}},
      {"entries without a finite start or duration, or without a string id",
       R"({"projects":[{"id":"p1","name":"P"}],
           "entries":[{"id":"e1","projectId":"p1","startTime":"abc","durationMs":2},
                      {"id":"e2","projectId":"p1","startTime":1},
                      {"id":3,"projectId":"p1","startTime":1,"durationMs":2},
                      {"id":"e4","projectId":"p1","startTime":"1700000000000","durationMs":"60000"},
                      "not a record"]})",
       {.entries = 4}},
      {"customers and projects need a string id and a string name",
       R"({"customers":[{"id":"c1","name":""},{"id":"c2"},{"name":"x"}],
           "projects":[{"id":"p1","name":"  "},{"id":"p2","name":7},null]})",
       {.customers = 2, .projects = 2}},
      {"activities of unknown projects go, shared ones stay",
       R"({"projects":[{"id":"p1","name":"P"}],
           "activities":[{"id":"a1","name":"A","projectId":"p1"},
                         {"id":"a2","name":"A","projectId":"gone"},
                         {"id":"a3","name":"A","projectId":null},
                         {"id":"a4","name":"A","projectId":5},
                         {"id":"a5","name":"A"}]})",
       {.activities = 1}},
      {"invoices need a string id and a string number",
       R"({"invoices":[{"id":"i1","number":"0001"},{"id":"i2","number":2},{"number":"0003"}]})",
       {.invoices = 2}},
      {"blocked areas outside one minute to one day",
       R"({"blockedAreas":[{"id":"b1","startTime":0,"durationMs":59999},
                           {"id":"b2","startTime":0,"durationMs":60000},
                           {"id":"b3","startTime":0,"durationMs":86400000},
                           {"id":"b4","startTime":0,"durationMs":86400001},
                           {"id":"  ","startTime":0,"durationMs":60000},
                           {"id":"b6","startTime":"x","durationMs":60000}]})",
       {.blockedAreas = 4}},
      {"members that are not arrays count nothing",
       R"({"customers":{},"projects":"x","activities":null,"entries":5,"invoices":true})",
       {}},
  };
  // droppedTotal must equal the sum of the counts per kind.
  for (const auto& c : cases) {
    const auto result = normalizeText(c.document);
    EXPECT_EQ(result.dropped, c.dropped) << c.rule << ": " << result.dropped.toJson().dump();
    EXPECT_EQ(result.droppedTotal, c.dropped.total()) << c.rule;
  }
}

// A reference is kept only if it names a record that was kept. p2's unknown customer is cleared.
// e3 loses a3 because a3 belongs to p2, not to the entry's p1, and e4 and e5 lose an unknown and a
// non-string id. Clearing a reference drops nothing.
TEST(NormalizeState, KeepsOnlyReferencesToRecordsKeptBefore) {
  const auto result = normalizeText(R"({
    "customers":[{"id":"c1","name":"C"}],
    "projects":[{"id":"p1","name":"P","customerId":"c1"},
                {"id":"p2","name":"Q","customerId":"gone"}],
    "activities":[{"id":"a1","name":"own","projectId":"p1"},
                  {"id":"a2","name":"shared","projectId":null},
                  {"id":"a3","name":"other","projectId":"p2"}],
    "entries":[{"id":"e1","projectId":"p1","activityId":"a1","startTime":1,"durationMs":1},
               {"id":"e2","projectId":"p1","activityId":"a2","startTime":1,"durationMs":1},
               {"id":"e3","projectId":"p1","activityId":"a3","startTime":1,"durationMs":1},
               {"id":"e4","projectId":"p1","activityId":"gone","startTime":1,"durationMs":1},
               {"id":"e5","projectId":"p1","activityId":7,"startTime":1,"durationMs":1}]})");
  const State& s = result.state;
  EXPECT_EQ(s.projects[0].customerId, "c1");
  EXPECT_EQ(s.projects[1].customerId, std::nullopt);
  std::vector<std::optional<std::string>> activityIds;
  for (const auto& entry : s.entries) activityIds.push_back(entry.activityId);
  const std::vector<std::optional<std::string>> expected = {"a1", "a2", std::nullopt, std::nullopt,
                                                            std::nullopt};
  EXPECT_EQ(activityIds, expected);
  EXPECT_EQ(result.droppedTotal, 0);
}

TEST(NormalizeState, ScopeAndSelectedProject) {
  struct Case {
    const char* document;
    ActivityScope scope;
    std::optional<std::string> selected;
  };
  // A missing scope reads as project. An unknown selectedProjectId falls back to the first
  // project. The scope name is case-sensitive, and with no projects nothing is selected.
  const std::vector<Case> cases = {
      {R"({})", ActivityScope::Project, std::nullopt},
      {R"({"activityScope":"mixed","projects":[{"id":"p1","name":"P"},{"id":"p2","name":"Q"}],
           "selectedProjectId":"p2"})",
       ActivityScope::Mixed, "p2"},
      {R"({"activityScope":"global","projects":[{"id":"p1","name":"P"},{"id":"p2","name":"Q"}],
           "selectedProjectId":"deleted"})",
       ActivityScope::Global, "p1"},
      {R"({"activityScope":"GLOBAL","selectedProjectId":"p1"})", ActivityScope::Project,
       std::nullopt},
  };
  for (const auto& c : cases) {
    const auto result = normalizeText(c.document);
    EXPECT_EQ(result.state.activityScope, c.scope) << c.document;
    EXPECT_EQ(result.state.selectedProjectId, c.selected) << c.document;
  }
  // A new state starts global, unlike a document that lacks the member.
  EXPECT_EQ(createEmptyState().activityScope, ActivityScope::Global);
}

TEST(NormalizeState, RunningTimerNeedsAKeptProjectAndAFiniteStart) {
  const std::string base = R"({"projects":[{"id":"p1","name":"P"},{"id":"p2","name":"Q"}],
    "activities":[{"id":"a1","name":"A","projectId":"p1"},{"id":"a2","name":"B","projectId":"p2"}],
    "activeTimer":)";
  struct Case {
    const char* timer;
    bool kept;
    std::optional<std::string> activityId;
  };
  // A numeric string startedAt is accepted. An activity of another project is cleared, but the
  // timer is kept. An unknown project, a non-numeric or missing start, or a timer that is not an
  // object drops the whole timer.
  const std::vector<Case> cases = {
      {R"({"projectId":"p1","activityId":"a1","startedAt":1000})", true, "a1"},
      {R"({"projectId":"p1","activityId":"a2","startedAt":"1000"})", true, std::nullopt},
      {R"({"projectId":"gone","startedAt":1000})", false, std::nullopt},
      {R"({"projectId":"p1","startedAt":"soon"})", false, std::nullopt},
      {R"({"projectId":"p1"})", false, std::nullopt},
      {R"("p1")", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto result = normalizeText(base + c.timer + "}");
    ASSERT_EQ(result.state.activeTimer.has_value(), c.kept) << c.timer;
    if (c.kept) {
      EXPECT_EQ(result.state.activeTimer->activityId, c.activityId) << c.timer;
    }
  }
}

TEST(NormalizeState, EntryFieldsAreRepaired) {
  const auto result = normalizeText(R"({"projects":[{"id":"p1","name":"P"}],"entries":[
    {"id":"e1","projectId":"p1","startTime":"1000.6","durationMs":true,"externalLock":true,
     "invoiced":false,"note":5,"billable":0},
    {"id":"e2","projectId":"p1","startTime":1000,"durationMs":60000,"externalLock":true,
     "invoiced":true,"invoiceId":null,"createdAt":900,"updatedAt":"","billable":false}]})");
  // The string 1000.6 rounds to 1001, and durationMs true reads as 1. externalLock is cleared on
  // this entry, which is not invoiced, but kept on the invoiced second one. A non-string note
  // becomes empty.
  const auto& first = result.state.entries[0];
  EXPECT_EQ(first.startTime, 1001);
  EXPECT_EQ(first.durationMs, 1);
  EXPECT_FALSE(first.externalLock);
  EXPECT_EQ(first.note, "");
  EXPECT_TRUE(first.billable) << "only a stored false switches billing off";
  EXPECT_EQ(first.createdAt, 1001) << "createdAt falls back to startTime";
  const auto& second = result.state.entries[1];
  EXPECT_TRUE(second.externalLock);
  EXPECT_FALSE(second.billable);
  EXPECT_EQ(second.createdAt, 900);
  // An empty string for updatedAt reads as unset.
  EXPECT_EQ(second.updatedAt, std::nullopt);
}

TEST(NormalizeState, MasterDataFieldsAreRepaired) {
  const auto result = normalizeText(R"({
    "customers":[{"id":"c1","name":"  ","email":" a@b.c ","number":7,"address":" x\n"}],
    "projects":[{"id":"p1","name":" P ","color":"blue","hourlyRate":"12","createdAt":5,
                 "archived":"yes","managed":true,"budget":{"amount":"10","unit":"days"}},
                {"id":"p2","name":"Q","color":"magenta","hourlyRate":-4,"defaultActivityId":3}],
    "activities":[{"id":"a1","name":"","hourlyRate":""},{"id":"a2","name":"B","hourlyRate":true,
                   "billable":"no","updatedAt":"77"},{"id":"a3","name":"C","hourlyRate":-1}]})");
  const State& s = result.state;
  // A blank customer name gets the placeholder. The email is trimmed but the address is kept as
  // written, a non-string number becomes empty and a missing createdAt takes kNow.
  EXPECT_EQ(s.customers[0].name, "Unnamed customer");
  EXPECT_EQ(s.customers[0].email, "a@b.c");
  EXPECT_EQ(s.customers[0].number, "");
  EXPECT_EQ(s.customers[0].address, " x\n");
  EXPECT_EQ(s.customers[0].createdAt, kNow);
  // The project name is trimmed, the string rate is parsed and the non-boolean archived reads as
  // false.
  EXPECT_EQ(s.projects[0].name, "P");
  EXPECT_EQ(s.projects[0].color, ProjectColor::Blue);
  EXPECT_EQ(s.projects[0].hourlyRate, 12);
  EXPECT_FALSE(s.projects[0].archived);
  EXPECT_TRUE(s.projects[0].managed);
  ASSERT_TRUE(s.projects[0].budget.has_value());
  EXPECT_EQ(s.projects[0].budget->amount, 10);
  // The budget amount comes from a string, and the unknown unit and missing period fall back to
  // hours and total.
  EXPECT_EQ(s.projects[0].budget->unit, BudgetUnit::Hours);
  EXPECT_EQ(s.projects[0].budget->period, BudgetPeriod::Total);
  // An unknown color and a non-string default activity are cleared, and a negative project rate
  // becomes 0.
  EXPECT_EQ(s.projects[1].color, std::nullopt);
  EXPECT_EQ(s.projects[1].hourlyRate, 0);
  EXPECT_EQ(s.projects[1].defaultActivityId, std::nullopt);
  EXPECT_EQ(s.activities[0].name, "Unnamed activity");
  EXPECT_EQ(s.activities[0].hourlyRate, std::nullopt);
  // true reads as a rate of 1 and the string no does not switch billing off. A negative activity
  // rate is cleared rather than set to 0.
  EXPECT_EQ(s.activities[1].hourlyRate, 1);
  EXPECT_TRUE(s.activities[1].billable);
  EXPECT_EQ(s.activities[1].updatedAt, 77);
  EXPECT_EQ(s.activities[2].hourlyRate, std::nullopt);
}

TEST(NormalizeState, InvoicesKeepTheirMembersWithStatusAndDatesRepaired) {
  const auto result = normalizeText(R"({"invoices":[
    {"id":"i1","number":"0001","status":"draft","sentAt":0,"canceledAt":5,"discardable":true,
     "zeta":{"b":1,"a":[1.0,"x"]},"alpha":1},
    {"id":"i2","number":"0002","status":"canceled","sentAt":"1700000000000","canceledAt":"12"},
    {"id":"i3","number":"0003","status":"canceled","canceledAt":null,"sentAt":-5}]})");
  const auto& invoices = result.state.invoices;
  // Draft is rewritten as issued, and the zero sentAt and the canceledAt of an invoice that is not
  // canceled both become null. discardable is removed, while the unknown zeta and alpha keep their
  // order, and 1.0 is written as 1.
  EXPECT_EQ(invoices[0].text(),
            R"({"id":"i1","number":"0001","status":"issued","sentAt":null,"canceledAt":null,)"
            R"("zeta":{"b":1,"a":[1,"x"]},"alpha":1})");
  EXPECT_EQ(invoices[1].id(), "i2");
  EXPECT_EQ(invoices[1].number(), "0002");
  const Json second = invoices[1].json();
  // A canceled invoice keeps its dates, with numeric strings turned into numbers.
  EXPECT_EQ(second["status"], "canceled");
  EXPECT_EQ(second["sentAt"], 1700000000000.0);
  EXPECT_EQ(second["canceledAt"], 12.0);
  const Json third = invoices[2].json();
  // A null or negative date becomes null.
  EXPECT_EQ(third["canceledAt"], nullptr);
  EXPECT_EQ(third["sentAt"], nullptr);
}

TEST(NormalizeState, NextInvoiceNumberIsRaisedAboveNumbersInUse) {
  struct Case {
    const char* company;
    const char* numbers;
    std::int64_t expected;
  };
  // The next number is raised to one above the highest running number under the prefix. With RE-
  // and RE-0007, 3 becomes 8 but 20 stays. With no prefix, A-0009 does not count, so the answer is
  // 3, and with A- it is 10. Numbers with no digits or stray letters are ignored, leaving 1. A
  // non-numeric value gives 1, and 4.9 truncates to 4.
  const std::vector<Case> cases = {
      {R"({"nextInvoiceNumber":3,"invoiceNumberPrefix":"RE-"})", R"(["RE-0007"])", 8},
      {R"({"nextInvoiceNumber":20,"invoiceNumberPrefix":"RE-"})", R"(["RE-0007"])", 20},
      {R"({})", R"(["0001","0002","A-0009"])", 3},
      {R"({"invoiceNumberPrefix":"A-"})", R"(["0001","0002","A-0009"])", 10},
      {R"({"invoiceNumberPrefix":"A-"})", R"(["A-","A-12x","B-0050"])", 1},
      {R"({"nextInvoiceNumber":"abc"})", R"([])", 1},
      {R"({"nextInvoiceNumber":"4.9"})", R"([])", 4},
  };
  for (const auto& c : cases) {
    Json document = Json::object();
    document["company"] = Json::parse(c.company);
    document["invoices"] = Json::array();
    int i = 0;
    for (const auto& number : Json::parse(c.numbers)) {
      // Each number becomes a minimal invoice with an index id, enough for it to be kept.
      document["invoices"].push_back({{"id", "i" + std::to_string(i++)}, {"number", number}});
    }
    EXPECT_EQ(normalizeState(document, kNow).state.company.nextInvoiceNumber, c.expected)
        << c.company << " " << c.numbers;
  }
}

TEST(NormalizeState, UnwrapsBackupsAndLegacyExports) {
  const std::string doc = R"({"projects":[{"id":"p1","name":"P"}]})";
  const Json quoted = doc;
  struct Case {
    std::string input;
    std::size_t projects;
  };
  // Covered forms: a plain document, a backup wrapper under data, a wrapper key holding an object,
  // and one holding the document as quoted JSON text. The key checked in the fifth and sixth cases
  // takes precedence over the other even when it holds no projects or broken text. Arrays and
  // strings give no projects.
  const std::vector<Case> cases = {
      {doc, 1},
      {R"({"format":"tikranext-backup","data":)" + doc + "}", 1},
      {R"({"tikralite-v1":)" + doc + "}", 1},
      {R"({"project-time-tracker-v1":)" + quoted.dump() + "}", 1},
      {R"({"tikranext-v1":{"projects":[]},"tikralite-v1":)" + doc + "}", 0},
      {R"({"tikranext-v1":"{broken","tikralite-v1":)" + doc + "}", 0},
      {R"([1,2])", 0},
      {R"("text")", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalizeText(c.input).state.projects.size(), c.projects) << c.input;
  }
  // A non-object gives a new empty document, which is what a new workspace starts with.
  EXPECT_EQ(serializeState(normalizeText("42").state), serializeState(createEmptyState()));
}

// What a load must report beyond the counts: members that held no list, and input that held no
// document. Read as stored text too, where entries are taken while the text is parsed.
TEST(NormalizeState, NamesWhatItCouldNotReadAtAll) {
  struct Case {
    std::string input;
    bool replaced;
    std::vector<std::string> unreadable;
    bool lostData;
  };
  // replaced is set when no document could be read at all, including a broken or non-object
  // wrapper value. unreadable lists present members that are not arrays, under data too, and a
  // null member is not listed. lostData is also true when only a record was dropped, as in the
  // last case.
  const std::vector<Case> cases = {
      {"null", true, {}, true},
      {"42", true, {}, true},
      {R"({"tikranext-v1":"{broken"})", true, {}, true},
      {R"({"tikralite-v1":7})", true, {}, true},
      {"{}", false, {}, false},
      {R"({"customers":null,"projects":[],"entries":[]})", false, {}, false},
      {R"({"projects":3,"activities":[],"entries":{"e":1},"invoices":"x"})",
       false,
       {"projects", "entries", "invoices"},
       true},
      {R"({"data":{"blockedAreas":true,"customers":[{}]}})", false, {"blockedAreas"}, true},
      {R"({"projects":[{"id":"p1","name":5}],"activities":[],"entries":[]})", false, {}, true},
  };
  for (const auto& c : cases) {
    // Every case also goes through parseDocument, where entries may be taken during parsing, and
    // must report the same.
    for (auto result : {normalizeText(c.input), normalizeState(parseDocument(c.input), kNow)}) {
      EXPECT_EQ(result.replaced, c.replaced) << c.input;
      EXPECT_EQ(result.unreadable, c.unreadable) << c.input;
      EXPECT_EQ(result.lostData(), c.lostData) << c.input;
    }
  }
}

// The project's future member comes first in the input but is written after customerId and the
// other known members. Unknown top-level members are not written.
TEST(NormalizeState, UnknownMembersOfRecordsSurviveAfterTheKnownOnes) {
  const auto result = normalizeText(R"({"activityScope":"mixed","projects":[
    {"future":{"x":1},"id":"p1","name":"P","archived":false}],
    "unknownTopLevel":1})");
  const std::string text = serializeState(result.state);
  EXPECT_NE(text.find(R"("customerId":null,"future":{"x":1}})"), std::string::npos) << text;
  EXPECT_EQ(text.find("archived"), std::string::npos) << "false flags are not written";
  EXPECT_EQ(text.find("unknownTopLevel"), std::string::npos);
}

// A second pass at a later time must reproduce the first output exactly and drop nothing.
TEST(NormalizeState, NormalisingTwiceChangesNothing) {
  const auto once = normalizeState(Json::parse(fixture("messy_document.json")), kNow);
  EXPECT_GT(once.droppedTotal, 0) << "the fixture should exercise dropping";
  const std::string first = serializeState(once.state);
  const auto twice = normalizeState(Json::parse(first), kNow + 5000);
  EXPECT_EQ(serializeState(twice.state), first);
  EXPECT_EQ(twice.droppedTotal, 0);
}

// Normalising a const value leaves that value unchanged and gives the same state and counts as the
// form that takes ownership.
TEST(NormalizeState, ConstAndMovingFormsAgree) {
  const Json raw = Json::parse(fixture("messy_document.json"));
  const auto fromConst = normalizeState(raw, kNow);
  EXPECT_EQ(raw, Json::parse(fixture("messy_document.json"))) << "the const form copies";
  Json owned = raw;
  const auto fromMoved = normalizeState(std::move(owned), kNow);
  EXPECT_EQ(serializeState(fromConst.state), serializeState(fromMoved.state));
  EXPECT_EQ(fromConst.dropped, fromMoved.dropped);
}

}  // namespace
}  // namespace tikra::model
