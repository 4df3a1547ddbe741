/*
 * These tests compare parseOrdered with the library's ordered_json parser. On accepted text it
 * must yield an equal value with an identical dump, both from a whole string and from SmallBlocks,
 * which serves the text three bytes at a time. On refused text it must throw with the library's
 * exact message. The last test drives an ElementStream, which is asked about each top-level member
 * and can take the elements of an array-valued member out of the tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/helpers/small_blocks.h"
#include "core/util/ordered_parse.h"

namespace tikra {
namespace {

using Json = nlohmann::ordered_json;

// The library's own parser is the reference: same value, same member order, same text.
TEST(ParseOrdered, GivesWhatTheLibraryParserGives) {
  std::string wide = "{";
  // i % 25 over 40 rounds names k0..k24 and then repeats k0..k14, each repeat keeping its first
  // position but its last value.
  for (int i = 0; i < 40; ++i)
    wide += "\"k" + std::to_string(i % 25) + "\":" + std::to_string(i) + ",";
  wide += "\"last\":[]}";
  const std::vector<std::string> texts = {
      R"({"b":1,"a":{"z":[1,2,{"y":null}],"x":"é\u00e9"},"c":[]})",
      R"({"a":1,"b":2,"a":3})",  // a repeated member: first place, last value
      R"([{"k":{}},[[]],true,false,-1,18446744073709551615,1.5e300,"s"])",
      R"("just text")",
      "  42  ",
      wide,  // repeated names in an object too large for a scan
  };
  for (const auto& text : texts) {
    const Json expected = Json::parse(text);
    const Json parsed = parseOrdered(text);
    EXPECT_EQ(parsed, expected) << text;
    EXPECT_EQ(parsed.dump(), expected.dump()) << text;
    // Three-byte blocks force every token to cross block boundaries. wholeText then confirms the
    // blocks still reproduce the input.
    testing::SmallBlocks blocks(text, 3);
    EXPECT_EQ(parseOrdered(blocks).dump(), expected.dump()) << text;
    EXPECT_EQ(wholeText(blocks), text);
  }
}

TEST(ParseOrdered, RefusesWhatTheLibraryRefuses) {
  // The expected message comes from whichever of parse_error or out_of_range the library throws;
  // "1e999" is the overflowing number. The assertion makes sure every case really is refused.
  for (const std::string text : {"", "{", R"({"a":1,})", "[1 2]", "{} x", "1e999", "\"\\x\""}) {
    std::string expected;
    try {
      Json::parse(text).dump();
    } catch (const nlohmann::json::parse_error& e) {
      expected = e.what();
    } catch (const nlohmann::json::out_of_range& e) {
      expected = e.what();
    }
    ASSERT_FALSE(expected.empty()) << text;
    try {
      parseOrdered(text).dump();
      ADD_FAILURE() << "accepted " << text;
    } catch (const nlohmann::json::exception& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    testing::SmallBlocks blocks(text, 3);
    // For block input only the throw is required; its message is not compared.
    EXPECT_THROW(parseOrdered(blocks), nlohmann::json::exception) << text;
  }
}

class Collect final : public ElementStream {
 public:
  // Each call records the names of members already kept, then a "|" separator, and asks only for
  // members named "take".
  bool wants(std::string_view name, std::span<const Member> before) override {
    for (const auto& member : before) seen.push_back(member.first);
    seen.push_back("|");
    return name == "take";
  }
  void element(Json&& value) override { taken.push_back(std::move(value)); }
  void restart() override {
    seen.clear();
    taken.clear();
  }

  std::vector<std::string> seen;
  std::vector<Json> taken;
};

TEST(ParseOrdered, HandsTopLevelArrayElementsToAStream) {
  Collect stream;
  const Json tree =
      parseOrdered(R"({"a":1,"take":[{"x":[1]},2,[3]],"b":{"take":[4]},"c":[5]})", &stream);
  EXPECT_EQ(tree.dump(), R"({"a":1,"b":{"take":[4]},"c":[5]})");
  EXPECT_EQ(Json(stream.taken).dump(), R"([{"x":[1]},2,[3]])");
  // wants runs once for each top-level member: a, take, b and c. The diverted "take" never appears
  // among the kept names, and the nested "take" inside b is never asked about.
  EXPECT_EQ(stream.seen, (std::vector<std::string>{"|", "a", "|", "a", "|", "a", "b", "|"}));

  Collect scalar;
  // A "take" whose value is not an array stays in the tree and streams nothing.
  EXPECT_EQ(parseOrdered(R"({"take":7,"d":[1]})", &scalar).dump(), R"({"take":7,"d":[1]})");
  EXPECT_TRUE(scalar.taken.empty());
}

}  // namespace
}  // namespace tikra
