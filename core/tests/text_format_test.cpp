// Formatting: the table of cases the page's tests run too (locales/cases/formatting.json), so
// ICU here and Intl there never disagree (numbers, dates, the plural category of a count), plus
// collation.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/tests/helpers/test_paths.h"
#include "core/text/compare_text.h"
#include "core/text/date_format.h"
#include "core/text/number_format.h"
#include "core/text/plural_text.h"

namespace tikra::text {
namespace {

using nlohmann::json;

// "YYYY-MM-DDTHH:MM:SS" in the local time zone → ms since the epoch.
std::int64_t localInstant(const std::string& text) {
  // Zeroing the fields first leaves nothing undefined in the fields sscanf does not write.
  std::tm fields{};
  // All six numbers must parse. A shorter or malformed text throws instead of giving a silently
  // wrong instant.
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &fields.tm_year, &fields.tm_mon,
                  &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec) != 6)
    throw std::invalid_argument("not a local date-time: " + text);
  // struct tm counts years from 1900 and months from 0, so "2026-06-15" becomes tm_year 126 and
  // tm_mon 5.
  fields.tm_year -= 1900;
  fields.tm_mon -= 1;
  // A value of -1 lets mktime work out whether daylight saving applies on that local date.
  fields.tm_isdst = -1;
  // mktime gives whole seconds; multiplying by 1000 gives the milliseconds the formatters take.
  return static_cast<std::int64_t>(std::mktime(&fields)) * 1000;
}

NameWidth widthOf(const json& input) {
  // Any width other than "short" is formatted long.
  return input.at("width") == "short" ? NameWidth::Short : NameWidth::Long;
}

// Kinds above the localInstant call use the input as it is. Every later kind reads the input as a
// local date-time string, so a kind that matches nothing still parses its input before the final
// throw.
std::string format(const std::string& kind, const json& input, const std::string& language) {
  if (kind == "money")
    return formatMoney(input.at("amount"), input.at("currency").get<std::string>(), language);
  if (kind == "hours") return formatHours(input, language);
  if (kind == "number") return formatNumber(input, language);
  if (kind == "duration") return formatRunningDuration(input);
  if (kind == "pluralCategory") return pluralCategory(language, input);
  if (kind == "weekday") return weekdayName(input.at("weekday"), language, widthOf(input));
  if (kind == "month") return monthName(input.at("month"), language, widthOf(input));
  const auto ms = localInstant(input);
  if (kind == "date") return formatDate(ms, language);
  if (kind == "time") return formatTime(ms, language);
  if (kind == "dateTime") return formatDateTime(ms, language);
  if (kind == "dayMonth") return formatDayMonth(ms, language);
  if (kind == "isoDate") return formatIsoDate(ms);
  if (kind == "clockTime") return formatClockTime(ms);
  throw std::invalid_argument("unknown kind " + kind);
}

TEST(TextFormat, SharedCasesGiveTheExpectedTexts) {
  // The cases live in the shared locales directory, so both test suites read the same file.
  std::ifstream file(std::filesystem::path(tikra::testing::localesDir()) / "cases/formatting.json");
  ASSERT_TRUE(file) << "cannot read the shared formatting cases";
  const auto cases = json::parse(file);
  // An empty file would let the loop pass without checking anything.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    const std::string kind = c.at("kind");
    const std::string language = c.at("language");
    EXPECT_EQ(format(kind, c.at("input"), language), c.at("expected").get<std::string>())
        << kind << " " << language << " " << c.at("input").dump();
  }
}

TEST(TextFormat, DutchFormatsMoneyTheGermanWayButNamesDaysInDutch) {
  // The money format is compared with German's output rather than a fixed string.
  EXPECT_EQ(formatMoney(1234.5, "EUR", "nl"), formatMoney(1234.5, "EUR", "de"));
  // Weekday 0 is Monday.
  EXPECT_EQ(weekdayName(0, "nl"), "maandag");
  EXPECT_EQ(weekdayName(0, "de"), "Montag");
}

TEST(TextCompare, SortsByTheLanguagesCollation) {
  // Under German collation "Ä" sorts with "A", ahead of "B".
  EXPECT_LT(compareText("de", "Äpfel", "Banane"), 0);
  EXPECT_LT(compareText("de", "Apfel", "Äpfel"), 0);
  // Base letters decide before accents do, so "Äpfel" sorts before "Apfelsine".
  EXPECT_LT(compareText("de", "Äpfel", "Apfelsine"), 0);
  // Case does not decide ahead of letters, so lower-case "apple" sorts before "Banana".
  EXPECT_LT(compareText("en", "apple", "Banana"), 0);
  EXPECT_EQ(compareText("fr", "été", "été"), 0);
  EXPECT_GT(compareText("nl", "zebra", "appel"), 0);
}

}  // namespace
}  // namespace tikra::text
