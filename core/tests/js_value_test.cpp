// Expected values were taken from Node.js (V8) for the same inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/util/js.h"

namespace tikra {
namespace {

using Json = nlohmann::ordered_json;
// These two constants express NaN and ±Infinity in the expected tables.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// NaN never compares equal, so a NaN expectation only requires a NaN result. Otherwise the sign
// bit is compared too, because -0.0 == 0.0 would let a lost negative zero pass.
void expectSameNumber(double actual, double expected, const std::string& context) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << context << " gave " << actual;
  } else {
    EXPECT_EQ(actual, expected) << context;
    EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << context << " (sign of zero)";
  }
}

TEST(JsNumber, StringsConvertLikeNumber) {
  // These cases show that only Unicode white space is trimmed: no-break space, BOM, line separator
  // and ideographic space count, zero-width space does not. Empty or blank text gives 0. Hex,
  // octal and binary prefixes accept no sign. "Infinity" is case-sensitive. Out-of-range exponents
  // overflow to ±Infinity or underflow to 0. "9007199254740993" rounds to 2^53.
  const std::vector<std::pair<std::string, double>> cases = {
      {"12", 12},
      {"", 0},
      {"  ", 0},
      {" 12 ", 12},
      {"\u00a0 7\ufeff", 7},
      {"\n\t3.5\r", 3.5},
      {"\u2028 8 \u3000", 8},
      {"\u200b1", kNaN},  // a zero-width space is not white space
      {"0x1F", 31},
      {"0X1f", 31},
      {"-0x1F", kNaN},
      {"0o17", 15},
      {"0b101", 5},
      {"0b102", kNaN},
      {"0x", kNaN},
      {"Infinity", kInf},
      {"-Infinity", -kInf},
      {"+Infinity", kInf},
      {"infinity", kNaN},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {".5", 0.5},
      {"5.", 5},
      {"1.e2", 100},
      {".", kNaN},
      {"+.5", 0.5},
      {"-", kNaN},
      {"1_000", kNaN},
      {"12px", kNaN},
      {"1e", kNaN},
      {"1e+", kNaN},
      {"00012", 12},
      {"-0", -0.0},
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0},
      {"5e-324", 5e-324},
      {"0.1", 0.1},
      {"9007199254740993", 9007199254740992},
      {"0x20000000000001", 9007199254740992},
      {"0x1fffffffffffff1", 144115188075855860},
  };
  for (const auto& [text, expected] : cases) {
    expectSameNumber(js::stringToNumber(text), expected, "Number(\"" + text + "\")");
  }
}

TEST(JsNumber, OtherValuesConvertLikeNumber) {
  // Arrays convert through their joined string. [] is "" and gives 0, [5] is "5", [1,2] is "1,2"
  // and gives NaN, [true] is "true" and gives NaN. An object gives NaN.
  const std::vector<std::pair<std::string, double>> cases = {
      {"null", 0},  {"true", 1},    {"false", 0},       {"[]", 0},       {"[\"5\"]", 5},
      {"[5]", 5},   {"[null]", 0},  {"[[\" 7 \"]]", 7}, {"[1,2]", kNaN}, {"[true]", kNaN},
      {"{}", kNaN}, {"3.25", 3.25}, {"[\"0x10\"]", 16},
  };
  for (const auto& [text, expected] : cases) {
    expectSameNumber(js::toNumber(Json::parse(text)), expected, "Number(" + text + ")");
  }
  // nullptr must give NaN, the result of Number(undefined), whereas JSON null gives 0.
  expectSameNumber(js::toNumber(nullptr), kNaN, "Number(undefined)");
}

TEST(JsTruthiness, FollowsBoolean) {
  // truthy takes a pointer, and nullptr is falsy. The strings "0" and "false" are truthy, as are
  // empty arrays and objects; only the empty string, zero, -0, null and false are falsy.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"null", false}, {"0", false},     {"-0.0", false},     {"1", true},
      {"\"\"", false}, {"\"0\"", true},  {"\"false\"", true}, {"[]", true},
      {"{}", true},    {"false", false}, {"true", true},
  };
  EXPECT_FALSE(js::truthy(nullptr));
  for (const auto& [text, expected] : cases) {
    const Json value = Json::parse(text);
    EXPECT_EQ(js::truthy(&value), expected) << text;
  }
}

TEST(JsRound, HalvesGoUpAndSmallNegativesGiveNegativeZero) {
  // Halves round toward +Infinity, so -2.5 gives -2, and results between -0.5 and 0 give -0.
  // 0.49999999999999994 must give 0, which rules out computing floor(x + 0.5), since that sum
  // rounds up to 1.0.
  const std::vector<std::pair<double, double>> cases = {
      {0.5, 1},
      {-0.5, -0.0},
      {1.5, 2},
      {-1.5, -1},
      {2.5, 3},
      {-2.5, -2},
      {0.49999999999999994, 0},
      {-0.49999999999999994, -0.0},
      {4503599627370495.5, 4503599627370496},
      {-4503599627370495.5, -4503599627370495},
      {1.4999999999999998, 1},
      {1e16, 1e16},
      {-0.2, -0.0},
      {2.4, 2},
  };
  for (const auto& [value, expected] : cases) {
    expectSameNumber(js::round(value), expected, "Math.round(" + std::to_string(value) + ")");
  }
  // NaN passes through unchanged.
  EXPECT_TRUE(std::isnan(js::round(kNaN)));
}

TEST(JsNumberToString, PrintsShortestDigitsInJavaScriptLayout) {
  // numberToString uses the shortest digits that read back as the same double. Magnitudes from
  // 1e-6 up to below 1e21 print in plain decimal, others in exponent form with an explicit "+" for
  // positive exponents. -0 prints as "0".
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {1.5, "1.5"},
      {-1.5, "-1.5"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e-7, "1e-7"},
      {-1e-7, "-1e-7"},
      {1e-6, "0.000001"},
      {0.000001234, "0.000001234"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {0.1 + 0.2, "0.30000000000000004"},
      {100, "100"},
      {1234.5678, "1234.5678"},
      {9007199254740992.0, "9007199254740992"},
      {9007199254740994.0, "9007199254740994"},
      {9007199254740991.0, "9007199254740991"},
      {-9007199254740991.0, "-9007199254740991"},
      {4503599627370497.0, "4503599627370497"},
      {4503599627370495.5, "4503599627370495.5"},
      {1e16, "10000000000000000"},
      {-250, "-250"},
      {0.5, "0.5"},
      {-1234.5, "-1234.5"},
      {-0.000001234567890123456, "-0.000001234567890123456"},
      {123e-20, "1.23e-18"},
      {1.5e300, "1.5e+300"},
      {4.35, "4.35"},
      {kNaN, "NaN"},
      {-kInf, "-Infinity"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(js::numberToString(value), expected);
}

TEST(JsToFixed, RoundsTheExactBinaryValueHalfUp) {
  // Rounding applies to the stored binary value, not the literal. 1.005 is stored just below
  // 1.005, so it gives "1.00", while exact ties such as 0.125 and 0.03125 round away from zero.
  // Values of 1e21 and above fall back to numberToString. A negative value that rounds to zero
  // keeps its "-", but -0.0 prints "0.00".
  const std::vector<std::tuple<double, int, std::string>> cases = {
      {1.005, 2, "1.00"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {1.45, 1, "1.4"},
      {1.55, 1, "1.6"},
      {-0.0001, 2, "-0.00"},
      {0, 2, "0.00"},
      {-0.0, 2, "0.00"},
      {1e21, 2, "1e+21"},
      {123.456, 0, "123"},
      {1e-6, 7, "0.0000010"},
      {99.995, 2, "100.00"},
      {9.995, 2, "9.99"},
      {1234.5678, 3, "1234.568"},
      {0.125, 2, "0.13"},
      {-1.005, 2, "-1.00"},
      {10, 3, "10.000"},
      // Exact ties and near ties with up to four decimals, from Node.js.
      {0.03125, 4, "0.0313"},
      {-0.03125, 4, "-0.0313"},
      {1.5 * 12.25, 2, "18.38"},
      {0.00005, 4, "0.0001"},
      {0.99995, 4, "1.0000"},
      {7.00005, 4, "7.0000"},
      {5e-324, 4, "0.0000"},
      {123456789.98765, 4, "123456789.9877"},
      {99999999999999.98, 2, "99999999999999.98"},
      {100000000000000.5, 0, "100000000000001"},
      {100000000000000.5, 4, "100000000000000.5000"},
  };
  for (const auto& [value, digits, expected] : cases) {
    EXPECT_EQ(js::toFixed(value, digits), expected) << value << " toFixed(" << digits << ")";
  }
}

TEST(JsStrings, LengthCountsUtf16Units) {
  // Lengths count UTF-16 code units. Characters up to U+FFFF count one each, whatever their UTF-8
  // byte count, and characters above it count two.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},  {"abc", 3}, {"äöü", 3},        {"€", 1},
      {"😀", 2}, {"a😀b", 4}, {"\U0010FFFF", 2}, {"日本語", 3},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(js::utf16Length(text), expected) << text;
}

TEST(JsStrings, TruncationNeverSplitsASurrogatePair) {
  // A character whose surrogate pair would straddle the limit is dropped whole. So "a😀b" cut to 2
  // gives "a", and "😀😀" cut to 3 gives one emoji.
  const std::vector<std::tuple<std::string, std::size_t, std::string>> cases = {
      {"abcdef", 3, "abc"}, {"äöü", 2, "äö"},   {"a😀b", 2, "a"}, {"a😀b", 3, "a😀"},
      {"😀😀", 3, "😀"},       {"abc", 10, "abc"}, {"abc", 0, ""},
  };
  for (const auto& [text, units, expected] : cases) {
    EXPECT_EQ(js::truncateUtf16(text, units), expected) << text << " / " << units;
  }
}

TEST(JsStrings, TrimStripsUnicodeWhiteSpaceOnly) {
  // U+200B, U+180E and U+0085 are not white space for trim and survive at both ends.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  a  ", "a"},
      {"\u00a0x\u00a0", "x"},
      {"\ufeffy\u2029", "y"},
      {"\u200bz\u200b", "\u200bz\u200b"},
      {"\u3000\u2000w\u200a", "w"},
      {"\u180ev\u180e", "\u180ev\u180e"},
      {"\u0085u\u0085", "\u0085u\u0085"},
      {"", ""},
      {" \t\n ", ""},
      {" a b ", "a b"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(js::trim(text), expected) << text;
}

}  // namespace
}  // namespace tikra
