#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/helpers/small_blocks.h"
#include "core/util/plain_json_reader.h"

namespace tikra {
namespace {

using Json = nlohmann::ordered_json;

// Every event with its kind of number and its text, so that "1" read as unsigned and "1.0" read
// as a double differ, as they do for the library.
class Recorder final : public nlohmann::json_sax<Json> {
 public:
  std::vector<std::string> events;

  bool null() override { return add("null"); }
  bool boolean(bool value) override { return add(value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override {
    return add("int " + std::to_string(value));
  }
  bool number_unsigned(number_unsigned_t value) override {
    return add("unsigned " + std::to_string(value));
  }
  bool number_float(number_float_t value, const string_t& text) override {
    return add("double " + Json(value).dump() + " " + text);
  }
  bool string(string_t& value) override { return add("string " + value); }
  bool binary(binary_t&) override { return add("binary"); }
  bool start_object(std::size_t) override { return add("{"); }
  bool key(string_t& name) override { return add("key " + name); }
  bool end_object() override { return add("}"); }
  bool start_array(std::size_t) override { return add("["); }
  bool end_array() override { return add("]"); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool add(std::string event) {
    events.push_back(std::move(event));
    return true;
  }
};

enum class Expect { Quick, LeftToLibrary, Refused };

struct Case {
  std::string text;
  Expect expect;
};

std::vector<Case> cases() {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  return {
      {R"({"id":"e-1","n":-12,"u":18446744073709551615,"x":[true,false,null,{},[]]})",
       Expect::Quick},
      {" \t\r\n[ 1 , 2.5 , -0 , -0.0 , 1E+2 , 1e-2 , 0.1e1 ] \n", Expect::Quick},
      // Integers beyond their kind become doubles, as in the library.
      {"[9223372036854775807,-9223372036854775808,-9223372036854775809,18446744073709551616]",
       Expect::Quick},
      {R"(["\"\\\/\b\f\n\r\t","\u0000\u00e9\u20ac\ud83d\ude00","é€😀 plain \u0041"])",
       Expect::Quick},
      {"\"\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"
       "\"",
       Expect::Quick},
      {R"({"a":1,"a":{"a":[{"b":"c"}]}})", Expect::Quick},
      {deep, Expect::Quick},
      {"\xef\xbb\xbf{}", Expect::LeftToLibrary},  // a byte order mark
      {"[1e-400]", Expect::LeftToLibrary},        // rounds to zero; the library keeps it
      {"", Expect::Refused},
      {"  ", Expect::Refused},
      {"01", Expect::Refused},
      {"[1.]", Expect::Refused},
      {"[1e]", Expect::Refused},
      {"[-]", Expect::Refused},
      {"[+1]", Expect::Refused},
      {"[.5]", Expect::Refused},
      {"[1e999]", Expect::Refused},
      {"[1,]", Expect::Refused},
      {R"({"a":1,})", Expect::Refused},
      {R"({"a" 1})", Expect::Refused},
      {R"({1:2})", Expect::Refused},
      {"[1 2]", Expect::Refused},
      {"[1]x", Expect::Refused},
      {"{} {}", Expect::Refused},
      {"[tru]", Expect::Refused},
      {"[nul", Expect::Refused},
      {"[\"open", Expect::Refused},
      {R"(["\x"])", Expect::Refused},
      {R"(["\u12G4"])", Expect::Refused},
      {R"(["\ud800"])", Expect::Refused},
      {R"(["\udc00"])", Expect::Refused},
      {R"(["\ud800\u0041"])", Expect::Refused},
      {"[\"tab\there\"]", Expect::Refused},
      {"[\"\xc0\x80\"]", Expect::Refused},          // overlong
      {"[\"\xed\xa0\x80\"]", Expect::Refused},      // a surrogate
      {"[\"\xf4\x90\x80\x80\"]", Expect::Refused},  // above U+10FFFF
      {"[\"\xe2\x82\"]", Expect::Refused},          // cut short
      {"[\"\x80\"]", Expect::Refused},
  };
}

// The library's events are the reference; the quick reader must send the same ones whenever it
// reads a text, read every text it should, and never read one the library refuses.
TEST(PlainJsonReader, SendsTheLibrarysEventsAndReadsNothingItRefuses) {
  for (const auto& [text, expect] : cases()) {
    Recorder library;
    const bool libraryRead = Json::sax_parse(text, &library);
    ASSERT_EQ(libraryRead, expect != Expect::Refused) << text;
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{7}, text.size()}) {
      testing::SmallBlocks blocks(text, std::max<std::size_t>(block, 1));
      Recorder quick;
      const bool quickRead = readPlainJson(blocks, quick);
      EXPECT_EQ(quickRead, expect == Expect::Quick)
          << text.substr(0, 80) << " in blocks of " << block;
      if (quickRead) {
        EXPECT_EQ(quick.events, library.events) << text.substr(0, 80);
      }
    }
  }
}

}  // namespace
}  // namespace tikra
