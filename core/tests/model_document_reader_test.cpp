/*
 * Checks parseDocument against parsing the whole text with Json::parse. parseDocument takes
 * entries and invoices out as records while it parses, when the member order permits. The main
 * test normalises every document both ways, and again with the text fed in five-byte blocks
 * through SmallBlocks, and requires identical serialised state and dropped counts. The second test
 * inspects the parse result directly. Taken records sit in the optional entries and invoices with
 * kept and dropped counts and are removed from value, while members that come too early stay in
 * the tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/tests/helpers/small_blocks.h"
#include "core/tests/helpers/test_paths.h"

namespace tikra::model {
namespace {

// Every normalise call gets the same read time, so defaults stamped with it match on both paths.
constexpr std::int64_t kReadAt = 1767225600000;

// Reads the messy fixture. A missing file throws instead of reading as an empty document.
std::string messyDocument() {
  const auto path =
      std::filesystem::path(tikra::testing::fixturesDir()) / "model" / "messy_document.json";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("missing fixture " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// p1 refers to customer c1, and the last project has no id.
constexpr const char* kProjects =
    R"("projects":[{"id":"p1","name":"One","customerId":"c1"},{"id":"p2","name":"Two"},{"name":"no id"}])";
constexpr const char* kActivities =
    R"("activities":[{"id":"a1","name":"A","projectId":"p1"},{"id":"a2","name":"B","projectId":"gone"}])";
// e2 uses p1's activity a1 from p2 and has a string start. e3 has an unknown project, and the
// trailing 7 is not a record, so those two are dropped.
constexpr const char* kEntries =
    R"("entries":[{"id":"e1","projectId":"p1","activityId":"a1","startTime":1,"durationMs":2},)"
    R"({"id":"e2","projectId":"p2","activityId":"a1","startTime":"5","durationMs":1},)"
    R"({"id":"e3","projectId":"gone","startTime":1,"durationMs":2},7])";
constexpr const char* kCustomers = R"("customers":[{"id":"c1","name":"C"}])";
// i2 has no number and 3 is not a record, which gives two drops.
constexpr const char* kInvoices =
    R"("invoices":[{"id":"i1","number":"1","status":"draft","sentAt":5},{"id":"i2"},3])";
constexpr const char* kOtherInvoices = R"("invoices":[{"id":"i9","number":"9"}])";

// Joins member texts into one object. The size check puts a comma before every member except the
// first.
std::string object(std::initializer_list<std::string> members) {
  std::string text = "{";
  for (const auto& member : members) text += (text.size() > 1 ? "," : "") + member;
  return text + "}";
}

// Reading while parsing must give exactly what normalising the whole parsed value gives,
// whatever order or repetition the members come in.
TEST(ParseDocument, NormalisesLikeTheWholeValue) {
  const std::vector<std::string> documents = {
      messyDocument(),
      object({kProjects, kActivities, kEntries, kCustomers}),
      object({kEntries, kProjects, kActivities}),  // entries first: read from the tree
      object({kProjects, kActivities, kEntries, R"("projects":[{"id":"p2","name":"Two"}])"}),
      object({kProjects, kActivities, kEntries, R"("entries":[])"}),
      object({kProjects, kActivities, R"("entries":5)", kEntries}),
      object({kProjects, kActivities, R"("entries":{"a":1})"}),
      object({kProjects, kActivities, kEntries, R"("data":)" + object({kProjects, kEntries})}),
      object({kInvoices, kProjects, kActivities, kEntries}),
      object({kEntries, kInvoices, kProjects, kActivities}),
      // A repeated member keeps its last value, whether the earlier one was an array or not.
      object({kInvoices, kOtherInvoices}),
      object({kInvoices, R"("invoices":7)"}),
      object({R"("invoices":7)", kInvoices}),
      object({kInvoices, R"("invoices":7)", kOtherInvoices}),
      object({kInvoices, R"("data":)" + object({kOtherInvoices})}),
      // Read again from the start by the library after the records were taken once.
      object({kProjects, kActivities, kEntries, kInvoices, R"("tiny":1e-400)"}),
  };
  for (const auto& text : documents) {
    const auto expected = normalizeState(Json::parse(text), kReadAt);
    const auto read = normalizeState(parseDocument(text), kReadAt);
    EXPECT_EQ(serializeState(read.state), serializeState(expected.state)) << text;
    EXPECT_EQ(read.dropped, expected.dropped) << text;
    // The same text is fed five bytes at a time, so parsing across buffer boundaries must give the
    // same result.
    testing::SmallBlocks blocks(text, 5);
    const auto readInBlocks = normalizeState(parseDocument(blocks), kReadAt);
    EXPECT_EQ(serializeState(readInBlocks.state), serializeState(expected.state)) << text;
    EXPECT_EQ(readInBlocks.dropped, expected.dropped) << text;
  }
}

TEST(ParseDocument, TakesEntriesWhileParsingOnlyWhenTheOrderAllows) {
  // Projects and activities come before entries here, so entries are taken. e1 and e2 are kept, e3
  // and the 7 are dropped, and the member is gone from value.
  const auto inOrder = parseDocument(object({kProjects, kActivities, kEntries}));
  ASSERT_TRUE(inOrder.entries.has_value());
  EXPECT_EQ(inOrder.entries->kept.size(), 2U);
  EXPECT_EQ(inOrder.entries->dropped, 2);
  EXPECT_FALSE(inOrder.value.contains("entries"));

  // Invoices are taken even though entries come before them.
  const auto withInvoices = parseDocument(object({kEntries, kInvoices, kProjects, kActivities}));
  ASSERT_TRUE(withInvoices.invoices.has_value());
  EXPECT_EQ(withInvoices.invoices->kept.size(), 1U);
  EXPECT_EQ(withInvoices.invoices->dropped, 2);
  EXPECT_FALSE(withInvoices.value.contains("invoices"));

  // Read a second time from the start (by the library), the records are taken afresh.
  const auto again =
      parseDocument(object({kProjects, kActivities, kEntries, kInvoices, R"("tiny":1e-400)"}));
  ASSERT_TRUE(again.entries.has_value());
  EXPECT_EQ(again.entries->kept.size(), 2U);
  EXPECT_EQ(again.invoices->kept.size(), 1U);

  // When entries come before projects and activities, they are left in the tree for normalisation
  // to read.
  EXPECT_FALSE(parseDocument(object({kEntries, kProjects, kActivities})).value["entries"].empty());
  // Broken text inside the entries array still raises the library's parse error.
  EXPECT_THROW(parseDocument(R"({"projects":[],"activities":[],"entries":[{]})"),
               nlohmann::json::parse_error);
}

}  // namespace
}  // namespace tikra::model
