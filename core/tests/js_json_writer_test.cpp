// Expected texts are JSON.stringify(JSON.parse(input)) as printed by Node.js.
#include <gtest/gtest.h>

#include "core/util/json_writer.h"

namespace tikra {
namespace {

using Json = nlohmann::ordered_json;

// Each input is parsed by the library and printed with toJsonText. The result must equal the
// expected text byte for byte.
TEST(JsonWriter, PrintsWhatJsonStringifyPrints) {
  // The first case checks JavaScript member order. Index-like names ("2", "10", "4294967294") move
  // to the front in ascending numeric order, while "01", "-1" and "4294967295" keep their
  // insertion order. The second case checks number layout: 1e21 prints as "1e+21", -0.0 as "0",
  // and integers past 2^53 become the nearest double printed with its shortest digits.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"b":1,"a":2,"10":3,"2":4,"01":5,"-1":6,"4294967295":7,"4294967294":8})",
       R"({"2":4,"10":3,"4294967294":8,"b":1,"a":2,"01":5,"-1":6,"4294967295":7})"},
      {R"([1.0, 1.5, 1e21, 1e-7, -0.0, 100, 12345678901234567890, -9007199254740993, 9007199254740993, 0.1])",
       R"([1,1.5,1e+21,1e-7,0,100,12345678901234567000,-9007199254740992,9007199254740992,0.1])"},
      {R"("\u0000\u001f\b\f\n\r\t\"\\\/\u007f\u2028 ä 😀")",
       "\"\\u0000\\u001f\\b\\f\\n\\r\\t\\\"\\\\/\x7f\u2028 ä 😀\""},
      {R"({"x":{"3":[],"1":{}},"y":[null,true,false]})",
       R"({"x":{"1":{},"3":[]},"y":[null,true,false]})"},
  };
  // The input goes into the failure message, so a failing case names itself.
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(toJsonText(Json::parse(input)), expected) << input;
  }
}

// Bytes that are not valid UTF-8 become U+FFFD. The expected outputs show one replacement per bad
// byte: two for the overlong pair and three for the encoded surrogate. A valid four-byte character
// passes through unchanged.
TEST(JsonWriter, WritesInvalidUtf8AsReplacementCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\xff"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"\xC3", "\"\xEF\xBF\xBD\""},                                  // cut-off sequence
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong '/'
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
  };
  for (const auto& [input, expected] : cases) {
    std::string out;
    appendJsonString(out, input);
    EXPECT_EQ(out, expected);
    // Besides matching bytes, the written string must also be accepted as JSON by the library.
    EXPECT_TRUE(Json::accept(out)) << out;
  }
}

// Escapes and multi-byte characters at every offset of the writer's chunk, and a string longer
// than the chunk; for valid UTF-8 without numbers the library's own printing agrees with
// JSON.stringify.
TEST(JsonWriter, LongStringsMatchAcrossChunkBoundaries) {
  // Every seventh piece carries a quote, a non-ASCII letter, a backslash, a control character, an
  // emoji and a newline. This shifts escapes and multi-byte sequences across the writer's chunk
  // offsets.
  std::string mixed;
  for (int i = 0; i < 3000; ++i) mixed += i % 7 == 0 ? "\"ä\\\u0001😀\n" : "plain text ";
  const Json value = Json::array({mixed, std::string(40000, 'a') + "\u001f", Json{{"k", mixed}}});
  EXPECT_EQ(toJsonText(value), value.dump());
  // Starting from "[" checks that appendJsonString appends to the existing text rather than
  // replacing it.
  std::string out = "[";
  appendJsonString(out, mixed);
  EXPECT_EQ(out, "[" + Json(mixed).dump());
}

// Infinity and NaN print as null, as JSON.stringify prints them.
TEST(JsonWriter, NonFiniteNumbersBecomeNull) {
  Json value = Json::array(
      {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()});
  EXPECT_EQ(toJsonText(value), "[null,null]");
}

}  // namespace
}  // namespace tikra
