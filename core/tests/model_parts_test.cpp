// The part normalisers, each as a table of stored values and what they read as.
#include <gtest/gtest.h>

#include "core/model/normalize.h"
#include "core/model/state_json.h"

namespace tikra::model {
namespace {

// Parses the stored text and hands the normaliser a pointer to the parsed value. The pointer form
// also lets a test pass nullptr directly, as the logo test does.
Company company(std::string_view text) {
  const Json value = Json::parse(text);
  return normalizeCompany(&value);
}

// Same pattern for settings: parse, then normalise through a pointer to the parsed value.
Settings settings(std::string_view text) {
  const Json value = Json::parse(text);
  return normalizeSettings(&value);
}

// Each row pairs a stored company with the numbers it must read as, so conversion, rounding,
// clamping and defaults sit side by side.
TEST(NormalizeCompany, NumbersFollowNumericConversionAndTheirRanges) {
  struct Case {
    const char* stored;
    std::int64_t paymentTermDays;
    double vatRate;
    int inlineLimit;
    std::int64_t nextNumber;
  };
  // Rows read as follows: an empty object gives the defaults 14, 19, 8 and 1; unreadable texts
  // also fall back to them; numeric texts such as "30" convert; -3 days clamps to 0; a limit of 0
  // lifts to 1 and 50 caps at 20; 7.5 days rounds to 8 while invoice number 9.99 becomes 9; true
  // reads as 1 and null as 0; a negative VAT rate stays as stored.
  const std::vector<Case> cases = {
      {R"({})", 14, 19, 8, 1},
      {R"({"paymentTermDays":0,"vatRate":0,"invoiceInlineItemLimit":1,"nextInvoiceNumber":1})", 0,
       0, 1, 1},
      {R"({"paymentTermDays":"abc","vatRate":"abc","invoiceInlineItemLimit":"x","nextInvoiceNumber":0})",
       14, 19, 8, 1},
      {R"({"paymentTermDays":"30","vatRate":"7","invoiceInlineItemLimit":"12","nextInvoiceNumber":"12"})",
       30, 7, 12, 12},
      {R"({"paymentTermDays":-3,"vatRate":-5.5,"invoiceInlineItemLimit":0,"nextInvoiceNumber":-2})",
       0, -5.5, 1, 1},
      {R"({"paymentTermDays":7.5,"vatRate":true,"invoiceInlineItemLimit":50,"nextInvoiceNumber":9.99})",
       8, 1, 20, 9},
      {R"({"paymentTermDays":null,"vatRate":null,"invoiceInlineItemLimit":null})", 0, 0, 1, 1},
  };
  // The stored text is streamed with every failed expectation, so a failing row names itself.
  for (const auto& c : cases) {
    const Company result = company(c.stored);
    EXPECT_EQ(result.paymentTermDays, c.paymentTermDays) << c.stored;
    EXPECT_EQ(result.vatRate, c.vatRate) << c.stored;
    EXPECT_EQ(result.invoiceInlineItemLimit, c.inlineLimit) << c.stored;
    EXPECT_EQ(result.nextInvoiceNumber, c.nextNumber) << c.stored;
  }
}

// Texts, choices and the logo: only some texts are trimmed, choices match exactly, and a wrong
// type or value falls back.
TEST(NormalizeCompany, TextsChoicesAndLogo) {
  const std::string png = "data:image/png;base64," + std::string(100, 'A') + "==";
  // The logo is spliced between two raw literals so the accepted data URL is the exact value
  // stored.
  const Company result = company(R"({"name":" Me ","address":" Line\n","vatId":" DE1 ",
    "invoiceNumberPrefix":" RE- ","roundingMode":"up","currency":"USD","smallBusiness":"true",
    "logo":")" + png + R"("})");
  // Name and VAT id lose surrounding white space, while address and invoice prefix stay exactly as
  // stored, spaces and newline included.
  EXPECT_EQ(result.name, "Me");
  EXPECT_EQ(result.address, " Line\n");
  EXPECT_EQ(result.vatId, "DE1");
  EXPECT_EQ(result.invoiceNumberPrefix, " RE- ");
  EXPECT_EQ(result.roundingMode, RoundingMode::Up);
  EXPECT_EQ(result.currency, Currency::Usd);
  // The text "true" is not a stored true, so small-business stays off.
  EXPECT_FALSE(result.smallBusiness) << "only a stored true";
  EXPECT_EQ(result.logo, png);
  // Each member here is wrong in its own way. "down" is no rounding mode, "usd" fails on case, "x"
  // is no accepted logo and 5 is no text, so every one falls back to its default.
  const Company wrong = company(R"({"roundingMode":"down","currency":"usd","logo":"x","name":5})");
  EXPECT_EQ(wrong.roundingMode, RoundingMode::Nearest);
  EXPECT_EQ(wrong.currency, Currency::Eur);
  EXPECT_EQ(wrong.logo, "");
  EXPECT_EQ(wrong.name, "");
  // A null pointer yields the default company, with a VAT rate of 19.
  EXPECT_EQ(normalizeCompany(nullptr).vatRate, 19);
}

TEST(LogoRule, AcceptsSmallBase64ImagesOnly) {
  // Builds a data URL of exactly total characters by padding the payload with 'Q'. total must be
  // at least the prefix length, or the size subtraction wraps around.
  const auto url = [](std::string_view type, std::size_t total) {
    std::string prefix = "data:image/" + std::string(type) + ";base64,";
    return prefix + std::string(total - prefix.size(), 'Q');
  };
  struct Case {
    std::string dataUrl;
    bool accepted;
  };
  // The accepted length ends at 32768 characters in total: 32768 passes and 32769 fails. gif is
  // not an accepted type, and an empty payload, padding in the middle, a space, or an upper-case
  // scheme are all refused.
  const std::vector<Case> cases = {
      {url("png", 30000), true},
      {url("jpeg", 32768), true},
      {url("svg+xml", 32769), false},
      {url("svg+xml", 40000), false},
      {url("gif", 100), false},
      {"data:image/png;base64,", false},
      {"data:image/png;base64,AB=C", false},
      {"data:image/png;base64,AB+/==", true},
      {"data:image/png;base64,AB CD", false},
      {"DATA:image/png;base64,AB", false},
  };
  for (const auto& c : cases) {
    // Only the first 40 characters are printed, since some rows are tens of thousands long.
    EXPECT_EQ(isAcceptedLogo(c.dataUrl), c.accepted) << c.dataUrl.substr(0, 40);
  }
}

// Workday start and end in minutes of the day. Each row shows one reading: snapping, clamping, or
// falling back to the pair 480/1020.
TEST(NormalizeSettings, WorkdayRuleAndFallback) {
  struct Case {
    const char* stored;
    int start;
    int end;
  };
  // A numeric text converts and both ends land on quarter hours, so 487 becomes 480 and 1000
  // becomes 1005. Out-of-range values clamp into 0..1440: 1500/1600 become 1425/1440. A missing or
  // unreadable end, or equal ends, reset both to the defaults. A null start reads as 0.
  const std::vector<Case> cases = {
      {R"({})", 480, 1020},
      {R"({"workdayStartMinutes":540,"workdayEndMinutes":1080})", 540, 1080},
      {R"({"workdayStartMinutes":"487","workdayEndMinutes":1000})", 480, 1005},
      {R"({"workdayStartMinutes":1430,"workdayEndMinutes":1440})", 480, 1020},
      {R"({"workdayStartMinutes":-100,"workdayEndMinutes":2000})", 0, 1440},
      {R"({"workdayStartMinutes":600})", 480, 1020},
      {R"({"workdayStartMinutes":600,"workdayEndMinutes":"x"})", 480, 1020},
      {R"({"workdayStartMinutes":600,"workdayEndMinutes":600})", 480, 1020},
      {R"({"workdayStartMinutes":1500,"workdayEndMinutes":1600})", 1425, 1440},
      {R"({"workdayStartMinutes":null,"workdayEndMinutes":60})", 0, 60},
  };
  for (const auto& c : cases) {
    const Settings result = settings(c.stored);
    EXPECT_EQ(result.workdayStartMinutes, c.start) << c.stored;
    EXPECT_EQ(result.workdayEndMinutes, c.end) << c.stored;
  }
}

// The picker's earliest and latest times and its minute step, each validated on its own and then
// as a pair.
TEST(NormalizeSettings, TimePickerRules) {
  struct Case {
    const char* stored;
    const char* min;
    const char* max;
    int step;
  };
  // Times need two-digit hours and minutes within the day, so "24:00", "7:00" and "12:60" fall
  // back. A step outside the offered values (7, 0) becomes 15. An earliest time after the latest
  // resets both times but keeps a valid step. Equal times are accepted.
  const std::vector<Case> cases = {
      {R"({})", "06:00", "22:00", 15},
      {R"({"timePickerMinTime":"07:30","timePickerMaxTime":"19:45","timePickerMinuteStep":"5"})",
       "07:30", "19:45", 5},
      {R"({"timePickerMinTime":"24:00","timePickerMaxTime":"7:00","timePickerMinuteStep":7})",
       "06:00", "22:00", 15},
      {R"({"timePickerMinTime":"23:00","timePickerMaxTime":"07:00","timePickerMinuteStep":30})",
       "06:00", "22:00", 30},
      {R"({"timePickerMinTime":"08:00","timePickerMaxTime":"08:00","timePickerMinuteStep":1})",
       "08:00", "08:00", 1},
      {R"({"timePickerMinTime":"23:30","timePickerMinuteStep":0})", "06:00", "22:00", 15},
      {R"({"timePickerMinTime":"12:60","timePickerMaxTime":"23:59","timePickerMinuteStep":10})",
       "06:00", "23:59", 10},
  };
  for (const auto& c : cases) {
    const Settings result = settings(c.stored);
    EXPECT_EQ(result.timePickerMinTime, c.min) << c.stored;
    EXPECT_EQ(result.timePickerMaxTime, c.max) << c.stored;
    EXPECT_EQ(result.timePickerMinuteStep, c.step) << c.stored;
  }
}

// Switches do not all read truthiness the same way, so each one is checked against a value that
// tells the rules apart.
TEST(NormalizeSettings, SwitchesNumbersAndChoices) {
  const Settings defaults = settings("{}");
  const Settings flipped = settings(R"({"onboardingCompleted":"yes","confirmEntryDelete":false,
    "showHeaderClock":0,"headerActionsCollapsed":"true","timesheetTwoColumns":true,
    "headerClockStyle":"digital","timeInputMode":"native","encryptBackups":false,
    "liveHelp":{"enabled":false,"mode":"detailed","delayMs":"0","showDisabledHints":false}})");
  EXPECT_FALSE(defaults.onboardingCompleted);
  // Onboarding takes any truthy value, so "yes" counts.
  EXPECT_TRUE(flipped.onboardingCompleted) << "truthy";
  EXPECT_FALSE(flipped.confirmEntryDelete);
  // A stored 0 does not turn the clock off; only false does.
  EXPECT_TRUE(flipped.showHeaderClock) << "only a stored false";
  EXPECT_FALSE(flipped.headerActionsCollapsed) << "only a stored true";
  EXPECT_TRUE(flipped.timesheetTwoColumns);
  EXPECT_EQ(flipped.headerClockStyle, HeaderClockStyle::Digital);
  EXPECT_EQ(flipped.timeInputMode, TimeInputMode::Native);
  EXPECT_FALSE(flipped.encryptBackups);
  EXPECT_FALSE(flipped.liveHelp.enabled);
  EXPECT_EQ(flipped.liveHelp.mode, LiveHelpMode::Detailed);
  // The text "0" converts to a delay of 0 rather than falling back to 450.
  EXPECT_EQ(flipped.liveHelp.delayMs, 0);
  EXPECT_FALSE(flipped.liveHelp.showDisabledHints);

  struct Case {
    const char* stored;
    std::int64_t idleMinutes;
    int reminderDays;
    std::int64_t lastBackupAt;
    double delayMs;
  };
  // Numbers fall back differently. Unreadable idle minutes read as 0, yet unreadable reminder days
  // fall back to 14 and an unreadable delay to 450. Negative idle minutes clamp to 0, reminder
  // days clamp into 1..365, and a negative delay reverts to 450. The backup time text
  // "1700000000000.6" rounds up by one millisecond.
  const std::vector<Case> cases = {
      {R"({})", 15, 14, 0, 450},
      {R"({"idleNudgeMinutes":"abc","backupReminderDays":"x","lastBackupAt":"x",
           "liveHelp":{"delayMs":"x"}})",
       0, 14, 0, 450},
      {R"({"idleNudgeMinutes":-5,"backupReminderDays":0,"lastBackupAt":-5,
           "liveHelp":{"delayMs":-1}})",
       0, 1, 0, 450},
      {R"({"idleNudgeMinutes":"30","backupReminderDays":1000,"lastBackupAt":"1700000000000.6",
           "liveHelp":{"delayMs":12.5}})",
       30, 365, 1700000000001, 12.5},
  };
  for (const auto& c : cases) {
    const Settings result = settings(c.stored);
    EXPECT_EQ(result.idleNudgeMinutes, c.idleMinutes) << c.stored;
    EXPECT_EQ(result.backupReminderDays, c.reminderDays) << c.stored;
    EXPECT_EQ(result.lastBackupAt, c.lastBackupAt) << c.stored;
    EXPECT_EQ(result.liveHelp.delayMs, c.delayMs) << c.stored;
  }
}

// A budget exists only with a positive amount. A non-object, like the bare text "10", gives none.
TEST(NormalizeBudget, NeedsAPositiveAmount) {
  struct Case {
    const char* stored;
    std::optional<std::string> expected;
  };
  // Every kept budget is rebuilt from scratch: an unknown unit becomes "hours", a missing period
  // becomes "total", the amount text "2.5" converts, and extra members such as "x" are dropped.
  const std::vector<Case> cases = {
      {R"({"amount":0})", std::nullopt},
      {R"({"amount":"abc"})", std::nullopt},
      {R"({"amount":-1})", std::nullopt},
      {R"("10")", std::nullopt},
      {R"({"amount":10,"unit":"days"})", R"({"amount":10,"unit":"hours","period":"total"})"},
      {R"({"amount":"2.5","unit":"money","period":"monthly","x":1})",
       R"({"amount":2.5,"unit":"money","period":"monthly"})"},
  };
  for (const auto& c : cases) {
    const Json value = Json::parse(c.stored);
    const auto budget = normalizeBudget(&value);
    // ASSERT stops the row before dereferencing when presence disagrees.
    ASSERT_EQ(budget.has_value(), c.expected.has_value()) << c.stored;
    if (budget) {
      EXPECT_EQ(toJson(*budget), Json::parse(*c.expected)) << c.stored;
    }
  }
}

// Noon UTC is the same calendar day in every zone the tests run under.
constexpr std::int64_t kThursdayNoon = 1767268800000;  // 2026-01-01T12:00:00Z

// Repeat rules and exceptions, normalised against a fixed start time and duration.
TEST(NormalizeBlockedArea, RepeatRules) {
  struct Case {
    std::string repeat;
    std::string exceptions;
    std::string expected;  // repeat and exceptions as written
  };
  // A missing or unknown frequency clears the exceptions too. An empty weekly list gets one
  // weekday taken from the start, 3 here. Weekly lists keep whole numbers 0..6, sorted and
  // deduplicated, so the mixed row ends as [0,2,6]. Daily series drop weekdays. An until date
  // before the start date, or one that is no date, becomes null, while an until on the start day
  // is kept. Exceptions keep only real dates, sorted and deduplicated.
  const std::vector<Case> cases = {
      {"null", R"(["2026-01-02"])", R"("repeat":null,"exceptions":[])"},
      {R"({"freq":"monthly"})", R"(["2026-01-02"])", R"("repeat":null,"exceptions":[])"},
      {R"({"freq":"weekly","weekdays":[]})", "[]",
       R"("repeat":{"freq":"weekly","weekdays":[3],"until":null},"exceptions":[])"},
      {R"({"freq":"weekly","weekdays":[6,"2",2,7,-1,1.5,null]})", "null",
       R"("repeat":{"freq":"weekly","weekdays":[0,2,6],"until":null},"exceptions":[])"},
      {R"({"freq":"daily","weekdays":[1],"until":"2026-01-01"})",
       R"(["2026-01-09","2026-02-30","x","2026-01-03","2026-01-09"])",
       R"("repeat":{"freq":"daily","weekdays":[],"until":"2026-01-01"},)"
       R"("exceptions":["2026-01-03","2026-01-09"])"},
      {R"({"freq":"weekdays","until":"2025-12-31"})", "[]",
       R"("repeat":{"freq":"weekdays","weekdays":[],"until":null},"exceptions":[])"},
      {R"({"freq":"daily","until":"2026-13-01"})", "[]",
       R"("repeat":{"freq":"daily","weekdays":[],"until":null},"exceptions":[])"},
  };
  for (const auto& c : cases) {
    // Only repeat and exceptions vary, so one record template serves every row.
    const Json value = Json::parse(R"({"id":"b","startTime":)" + std::to_string(kThursdayNoon) +
                                   R"(,"durationMs":60000,"repeat":)" + c.repeat +
                                   R"(,"exceptions":)" + c.exceptions + "}");
    const auto area = normalizeBlockedArea(&value);
    ASSERT_TRUE(area.has_value()) << c.repeat;
    // A substring match is used because expected covers only the repeat and exceptions members.
    EXPECT_NE(toJson(*area).dump().find(c.expected), std::string::npos)
        << c.repeat << " gave " << toJson(*area).dump();
  }
}

// Identity, start, duration, lock and label rules for one blocked area.
TEST(NormalizeBlockedArea, IdentityDurationAndLabel) {
  const auto area = [](const std::string& members) {
    const Json value = Json::parse("{" + members + "}");
    return normalizeBlockedArea(&value);
  };
  // The label is trimmed and cut to 80 characters. The cut falls just after the 79 'x', and the
  // space it leaves is trimmed away with the emoji and the tail.
  const auto ok = area(R"("id":" b ","startTime":"1000.5","durationMs":"86400000","locked":1,)"
                       R"("label":"  )" +
                       std::string(79, 'x') + R"( 😀 tail")");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->id, "b");
  // The start text "1000.5" rounds to 1001.
  EXPECT_EQ(ok->startTime, 1001);
  EXPECT_EQ(ok->durationMs, 86400000);
  // A stored 1 is not true, so the area stays unlocked.
  EXPECT_FALSE(ok->locked);
  EXPECT_EQ(ok->label, std::string(79, 'x'));
  // Duration is rounded before the 60000 minimum is applied: 59999.4 falls short, 59999.5 reaches
  // it.
  EXPECT_FALSE(area(R"("id":"b","startTime":0,"durationMs":59999.4)").has_value());
  EXPECT_TRUE(area(R"("id":"b","startTime":0,"durationMs":59999.5)").has_value());
  // An empty id, a numeric id, or a missing start time each refuse the whole area.
  EXPECT_FALSE(area(R"("id":"","startTime":0,"durationMs":60000)").has_value());
  EXPECT_FALSE(area(R"("id":1,"startTime":0,"durationMs":60000)").has_value());
  EXPECT_FALSE(area(R"("id":"b","durationMs":60000)").has_value());
  // 78 'y' plus the emoji fill the limit exactly, and the emoji is kept whole.
  EXPECT_EQ(area(R"("id":"b","startTime":0,"durationMs":60000,"label":")" + std::string(78, 'y') +
                 R"(😀")")
                ->label,
            std::string(78, 'y') + "😀");
}

// Plugin state keeps only entries whose keys and values have the right shape.
TEST(NormalizePlugins, KeepsOnlyValidKeysCollectionsAndRecords) {
  // Enabled keeps boolean values under real ids, dropping "yes" and the keys "__proto__", "" and
  // "prototype". Settings keep only objects. Data collections need names that start with a
  // lower-case letter, use only letters, digits, '_' or '-', are at most 64 characters and are not
  // "constructor", and that hold an array.
  const Json value =
      Json::parse(R"({
    "enabled":{"tikranext.mail":true,"tikranext.notes":"yes","__proto__":true,"":false,
               "prototype":false,"tikranext.git":false},
    "settings":{"tikranext.mail":{"host":"h","deviceSecrets":{"p":"x"}},"constructor":{},
                "tikranext.git":[1],"tikranext.jira":null},
    "data":{"tikranext.notes":{"notes":[{"id":"n1","v":1},{"v":2},{"id":""},{"id":7},
                                       {"id":"n2"},{"id":"n1","v":3}],
                               "Notes":[{"id":"x"}],"my notes":[{"id":"x"}],"9lives":[],
                               "constructor":[{"id":"x"}],"ok_name-2":[],"notArray":{"id":"x"},
                               ")" +
                  std::string(64, 'a') + R"(":[],")" + std::string(65, 'a') + R"(":[]},
            "tikranext.mail":"no","__proto__":{"items":[]}},
    "other":{}})");
  const Plugins plugins = normalizePlugins(&value);
  EXPECT_EQ(plugins.enabled.dump(), R"({"tikranext.mail":true,"tikranext.git":false})");
  EXPECT_EQ(plugins.settings.dump(),
            R"({"tikranext.mail":{"host":"h","deviceSecrets":{"p":"x"}}})");
  // Records need a non-empty text id, and a later record with the same id replaces the earlier one
  // in place. n1 therefore keeps its first position but ends with v 3.
  EXPECT_EQ(plugins.data.dump(),
            R"({"tikranext.notes":{"notes":[{"id":"n1","v":3},{"id":"n2"}],"ok_name-2":[],")" +
                std::string(64, 'a') + R"(":[]}})");
  EXPECT_EQ(
      normalizePluginRecords(Json::parse(R"([{"id":"a","v":1},{"id":"b"},{"id":"a","v":2},5])"))
          .dump(),
      R"([{"id":"a","v":2},{"id":"b"}])");
  // A collection that is no array reads as an empty array.
  EXPECT_EQ(normalizePluginRecords(Json::parse(R"({"id":"a"})")), Json::array());
  // A null pointer gives empty objects for every part.
  const Plugins empty = normalizePlugins(nullptr);
  EXPECT_EQ(empty.enabled, Json::object());
  EXPECT_EQ(empty.data, Json::object());
}

}  // namespace
}  // namespace tikra::model
