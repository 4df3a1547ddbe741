/*
 * Checks how a state becomes JSON text and a JSON tree: the exact member order of a new document,
 * agreement between the text and tree writers, and printing that matches JavaScript. It also
 * checks that optional members appear only when set, that text longer than its size guess is
 * appended whole, and that copies of a state share nothing. populatedState normalises one document
 * with every kind of record, and most tests start from it.
 */
#include <gtest/gtest.h>

#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/util/json_writer.h"

namespace tikra::model {
namespace {

// Lists keys in the object's own iteration order, so tests can compare member order, not just
// membership.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(StateJson, NewDocumentHasExactlyTheDocumentedMembersInOrder) {
  const std::string expected =
      R"({"version":6,"activityScope":"global","selectedProjectId":null,"projects":[],)"
      R"("activities":[],"entries":[],"activeTimer":null,"customers":[],"invoices":[],)"
      R"("blockedAreas":[],"company":{"name":"","logo":"","address":"","vatId":"","email":"",)"
      R"("phone":"","iban":"","bic":"","bank":"","smallBusiness":false,"vatRate":19,)"
      R"("invoiceNumberPrefix":"","nextInvoiceNumber":1,"paymentTermDays":14,)"
      R"("roundingMode":"nearest","invoiceInlineItemLimit":8,"currency":"EUR"},)"
      R"("settings":{"onboardingCompleted":false,"confirmEntryDelete":true,)"
      R"("showCalendarJump":true,"showHeaderClock":true,"headerClockStyle":"analog",)"
      R"("headerActionsCollapsed":false,"collapseRepeatedNotes":true,)"
      R"("timesheetTwoColumns":false,"idleNudgeEnabled":true,"idleNudgeMinutes":15,)"
      R"("timeInputMode":"select","timePickerMinTime":"06:00","timePickerMaxTime":"22:00",)"
      R"("timePickerMinuteStep":15,"liveHelp":{"enabled":true,"mode":"compact","delayMs":450,)"
      R"("showDisabledHints":true},"workdayStartMinutes":480,"workdayEndMinutes":1020,)"
      R"("backupReminderEnabled":true,"encryptBackups":true,"backupReminderDays":14,)"
      R"("lastBackupAt":0,"backupReminderDismissedAt":0},)"
      R"("plugins":{"enabled":{},"settings":{},"data":{}}})";
  // The text writer must produce this exact string, down to member order and the defaults.
  EXPECT_EQ(serializeState(createEmptyState()), expected);
  // The tree form keeps the same top-level order as the text.
  EXPECT_EQ(
      keysOf(toJson(createEmptyState())),
      (std::vector<std::string>{"version", "activityScope", "selectedProjectId", "projects",
                                "activities", "entries", "activeTimer", "customers", "invoices",
                                "blockedAreas", "company", "settings", "plugins"}));
}

// A document with every kind of record, optional member and kept unknown member.
State populatedState() {
  // The document mixes index-like keys ("7", "1", "2") with named ones and uses very small and
  // very large numbers, so the writers' key ordering and number printing are exercised.
  return normalizeState(Json::parse(R"({
    "activityScope":"mixed","selectedProjectId":"p1",
    "customers":[{"id":"c1","name":"C","managed":true,"7":"index key","z":1}],
    "projects":[{"id":"p1","name":"P","color":"red","hourlyRate":80.5,"customerId":"c1",
                 "budget":{"amount":1.5,"unit":"money","period":"monthly"},"archived":true}],
    "activities":[{"id":"a1","name":"A","projectId":"p1","hourlyRate":0.1,"updatedAt":5}],
    "entries":[{"id":"e1","projectId":"p1","activityId":"a1","startTime":1e12,"durationMs":60000,
                "note":"\"quoted\"\n\u0001","invoiced":true,"invoiceId":"i1","externalLock":true,
                "managed":true,"managedGroup":"g","updatedAt":7,"future":[1e21]}],
    "activeTimer":{"projectId":"p1","startedAt":3,"note":"n","billable":false},
    "invoices":[{"id":"i1","number":"1","netTotal":1e-7,"2":"b","1":"a"}],
    "blockedAreas":[{"id":"b1","startTime":1767268800000,"durationMs":60000,"locked":true,
                     "repeat":{"freq":"weekly","weekdays":[4,1,1]},"exceptions":["2026-01-08"]}],
    "company":{"vatRate":7.7,"paymentTermDays":0},
    "settings":{"liveHelp":{"delayMs":0.25}},
    "plugins":{"enabled":{"x":false},"settings":{"x":{"deviceSecrets":{}}},
               "data":{"x":{"items":[{"id":"r","v":1.0}]}}}})"),
                        0)
      .state;
}

TEST(StateJson, TextAndTreeAgreeAndMatchJavaScriptPrinting) {
  const State state = populatedState();
  const std::string text = serializeState(state);
  // The text written directly must equal the text written from the tree.
  EXPECT_EQ(toJsonText(toJson(state)), text);
  // The JavaScript-faithful writer reorders index keys and reprints numbers; a text that
  // survives it unchanged is what JSON.stringify would print for the parsed document.
  EXPECT_EQ(toJsonText(Json::parse(text)), text);
  // The index key "7" prints before "id", as JavaScript orders integer-like keys.
  EXPECT_NE(text.find(R"({"7":"index key","id":"c1")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("netTotal":1e-7,)"), std::string::npos) << text;
  // 1e21 prints in exponent form with an explicit plus sign, as JavaScript prints it.
  EXPECT_NE(text.find(R"("future":[1e+21])"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("note":"\"quoted\"\n\u0001")"), std::string::npos) << text;
}

TEST(StateJson, OptionalMembersAppearOnlyWhenSet) {
  const State state = populatedState();
  // Binding the returned tree to a const reference keeps it alive for the rest of the test. The
  // unknown member "future" comes after all known members.
  const Json& entry = toJson(state.entries[0]);
  EXPECT_EQ(keysOf(entry), (std::vector<std::string>{
                               "id", "projectId", "activityId", "startTime", "durationMs", "note",
                               "billable", "createdAt", "updatedAt", "invoiced", "invoiceId",
                               "externalLock", "managed", "managedGroup", "future"}));
  // A plain entry shows which members always appear (billable, createdAt, invoiced among them) and
  // which disappear when unset.
  Entry plain;
  plain.id = "e";
  plain.projectId = "p";
  EXPECT_EQ(
      keysOf(toJson(plain)),
      (std::vector<std::string>{"id", "projectId", "activityId", "startTime", "durationMs", "note",
                                "billable", "createdAt", "updatedAt", "invoiced", "invoiceId"}));
  EXPECT_EQ(keysOf(toJson(state.projects[0])),
            (std::vector<std::string>{"id", "name", "color", "defaultActivityId", "createdAt",
                                      "hourlyRate", "budget", "customerId", "archived"}));
  // Weekdays [4,1,1] become [1,4], and a missing until is written as null.
  EXPECT_EQ(toJson(state.blockedAreas[0]).dump(),
            R"({"id":"b1","startTime":1767268800000,"durationMs":60000,"label":"","locked":true,)"
            R"("repeat":{"freq":"weekly","weekdays":[1,4],"until":null},)"
            R"("exceptions":["2026-01-08"]})");
}

// Far more text than the size guess allows for: long notes with escapes and multi-byte
// characters at every chunk boundary, one note longer than a chunk, and invoices and plugin data
// written from their trees. Appending keeps what the buffer held.
TEST(StateJson, TextLongerThanItsGuessedSizeIsWrittenWhole) {
  // Forty copies of the first entry, with notes that grow from 40 to 79 pieces, and then a last
  // note of 70000 characters.
  State state = populatedState();
  const Entry model = state.entries[0];
  const std::string piece = "Besprechung \"Q3\" mit Zoë\t😀\n";
  for (int i = 0; i < 40; ++i) {
    Entry entry = model;
    entry.id = "e" + std::to_string(i + 2);
    for (int j = 0; j < 40 + i; ++j) entry.note += piece;
    state.entries.push_back(entry);
  }
  state.entries.back().note.assign(70000, 'x');
  state.invoices.emplace_back(
      Json{{"id", "i2"}, {"number", "2"}, {"lines", Json::array({2.5, state.entries[3].note})}});
  // Plugin data and invoice lines reuse long notes, so the tree-written parts are long as well.
  state.plugins.data["x"]["big"] = state.entries[5].note;

  std::string text = "kept:";
  appendState(text, state);
  ASSERT_EQ(text.substr(0, 5), "kept:");
  const std::string body = text.substr(5);
  // Whole-text comparisons without printing megabytes on failure.
  EXPECT_TRUE(body == serializeState(state));
  EXPECT_TRUE(body == toJsonText(toJson(state)));
  const Json parsed = Json::parse(body);
  // Index 40 is the last entry, whose 70000-character note exceeds a chunk.
  EXPECT_TRUE(parsed["entries"][40]["note"] == state.entries[40].note);
  EXPECT_TRUE(parsed["entries"][39]["note"] == state.entries[39].note);
  EXPECT_TRUE(parsed["invoices"][1] == state.invoices[1].json());
  EXPECT_TRUE(parsed["plugins"]["data"] == state.plugins.data);
}

// Changes to a copy's unknown members, invoices and plugin data must not reach the original. The
// original is compared with a freshly built state, not with itself.
TEST(StateJson, CopiesAreIndependent) {
  const State original = populatedState();
  State copy = original;
  copy.entries[0].extra["future"].push_back(2);
  copy.invoices[0] = InvoiceRecord(Json{{"id", "i1"}, {"number", "changed"}});
  copy.plugins.data["x"]["items"].clear();
  EXPECT_EQ(serializeState(original), serializeState(populatedState()));
}

}  // namespace
}  // namespace tikra::model
