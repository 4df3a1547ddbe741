// What every operation refuses: texts beyond their field's limit, numbers outside their range,
// values no choice offers, points in time outside the dates a workspace holds, and plugins that
// do not exist. Each refusal names the limit and leaves the document, the workspace registry
// and the hook events exactly as they were; values at the limit itself are taken.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/masterdata/activities.h"
#include "core/masterdata/company_settings.h"
#include "core/masterdata/customers.h"
#include "core/masterdata/projects.h"
#include "core/plugins/builtin_plugins.h"
#include "core/plugins/plugin_switches.h"
#include "core/tests/tracking_test_support.h"
#include "core/text/user_error_text.h"
#include "core/tracking/blocked_operations.h"
#include "core/tracking/entries.h"
#include "core/tracking/timer.h"
#include "core/workspace/workspaces.h"

namespace tikra {
namespace {

using model::Json;
using model::Ms;
using testing::kHour;
using testing::localMs;

constexpr double kHuge = 1e308;
constexpr double kTwoTo53 = 9007199254740992.0;
const std::string kTenMegabytes(10 * 1024 * 1024, 'x');

// Builds a text of the given length from one repeated character.
std::string text(std::size_t units) {
  return std::string(units, 'n');
}

class OperationLimitsTest : public testing::TrackingTest {
 protected:
  // Each operation below is refused while the document already holds a customer, entry "e", a
  // one-off area "b", a daily series "s" and a running timer. Clearing heard_ afterwards ensures
  // that events raised during setup do not count against the refusals.
  void SetUp() override {
    TrackingTest::SetUp();
    model::Customer client;
    client.id = "c";
    client.name = "Client";
    tracker_->change([&](model::State& state) { state.customers.push_back(client); });
    put(entry("e", nine_, kHour));
    put(testing::oneOff("b", localMs(2026, 6, 3, 12), kHour));
    put(testing::series("s", localMs(2026, 6, 1, 7), kHour, model::RepeatFreq::Daily));
    runTimer(nine_ - 2 * kHour);
    clock_ = nine_ + 3 * kHour;
    heard_.clear();
  }

  // The workspace registry too: workspace operations change that, not the document.
  std::string untouched() const override {
    // Appends the registry JSON to the base snapshot, so a refusal that changed only the registry
    // still fails the comparison.
    return TrackingTest::untouched() + workspace::toJson(store_.registry()).dump();
  }

  masterdata::Context& c() { return ctx(); }
  const Ms nine_ = localMs(2026, 6, 1, 9);
  const std::string june5_ = "2026-06-05";
};

workspace::CreateWorkspaceRequest seeded(Json seed) {
  auto request = testing::request("self_managed", "Seeded");
  request.seed = std::move(seed);
  return request;
}

nlohmann::json tooLong(const char* field, int max) {
  return {{"field", field}, {"max", max}};
}
nlohmann::json range(const char* field, double min, double max) {
  // Whole bounds are stored as integers, so 1e6 compares equal to the integer 1000000 in the
  // error's params, while a fractional bound stays a double.
  const auto bound = [](double value) {
    return value == static_cast<double>(static_cast<std::int64_t>(value))
               ? nlohmann::json(static_cast<std::int64_t>(value))
               : nlohmann::json(value);
  };
  return {{"field", field}, {"min", bound(min)}, {"max", bound(max)}};
}
nlohmann::json field(const char* name) {
  return {{"field", name}};
}
const nlohmann::json kNoParams = nlohmann::json::object();
// Dates are bounded by year, 1970 through 9999.
const nlohmann::json kDates = {{"from", 1970}, {"to", 9999}};

TEST_F(OperationLimitsTest, RefusesWhatLiesBeyondTheLimits) {
  struct Case {
    const char* what;
    std::function<void()> operation;
    const char* key;
    nlohmann::json params;
  };
  const Json area = {{"startTime", localMs(2026, 6, 10, 12)}, {"durationMs", kHour}};
  const auto areaWith = [&](const char* member, Json value) {
    Json record = area;
    record[member] = std::move(value);
    return record;
  };
  const Case cases[] = {
      // Master data.
      {"project name of 10 MB", [&] { masterdata::addProject(c(), kTenMegabytes); },
       "errors.textTooLong", tooLong("name", 200)},
      {"renamed project",
       [&] {
         masterdata::updateProject(c(), "p", {{"name", text(201)}});
       },
       "errors.textTooLong", tooLong("name", 200)},
      {"colour of 10 MB",
       [&] {
         // Colour is a choice, so even a 10 MB text is refused as a value not offered rather than
         // as too long.
         masterdata::updateProject(c(), "p", {{"color", kTenMegabytes}});
       },
       "errors.valueNotOffered", field("color")},
      {"negative project rate",
       [&] {
         masterdata::updateProject(c(), "p", {{"hourlyRate", -1}});
       },
       "errors.numberOutOfRange", range("hourlyRate", 0, 1e6)},
      {"endless budget",
       [&] {
         masterdata::updateProject(c(), "p", {{"budget", {{"amount", kHuge}}}});
       },
       "errors.numberOutOfRange", range("budgetAmount", 0, 1e9)},
      {"budget in days",
       [&] {
         masterdata::updateProject(c(), "p", {{"budget", {{"amount", 10}, {"unit", "days"}}}});
       },
       "errors.valueNotOffered", field("budgetUnit")},
      {"activity name of 10 MB",
       [&] {
         masterdata::addActivity(c(), "p", {{"name", kTenMegabytes}});
       },
       "errors.textTooLong", tooLong("name", 200)},
      {"endless activity rate",
       [&] {
         masterdata::updateActivity(c(), "a", {{"hourlyRate", kHuge}});
       },
       "errors.numberOutOfRange", range("hourlyRate", 0, 1e6)},
      {"customer address of 10 MB",
       [&] {
         masterdata::addCustomer(c(), {{"name", "New"}, {"address", kTenMegabytes}});
       },
       "errors.textTooLong", tooLong("address", 1000)},
      {"customer e-mail",
       [&] {
         masterdata::updateCustomer(c(), "c", {{"email", text(255)}});
       },
       "errors.textTooLong", tooLong("email", 254)},
      {"company name of 10 MB",
       [&] {
         masterdata::saveCompany(c(), {{"name", kTenMegabytes}});
       },
       "errors.textTooLong", tooLong("name", 200)},
      {"logo of 10 MB",
       [&] {
         masterdata::saveCompany(c(), {{"logo", kTenMegabytes}});
       },
       "errors.logoInvalid", field("logo")},
      {"VAT rate 1e308",
       [&] {
         masterdata::saveCompany(c(), {{"vatRate", kHuge}});
       },
       "errors.numberOutOfRange", range("vatRate", 0, 100)},
      {"VAT rate -1",
       [&] {
         masterdata::saveCompany(c(), {{"vatRate", -1}});
       },
       "errors.numberOutOfRange", range("vatRate", 0, 100)},
      {"VAT rate that is no number",
       [&] {
         // A text where the VAT rate belongs is reported with the same range as any other
         // out-of-range rate.
         masterdata::saveCompany(c(), {{"vatRate", "abc"}});
       },
       "errors.numberOutOfRange", range("vatRate", 0, 100)},
      {"payment term 2^53",
       [&] {
         // 2^53 tests whole numbers at the edge of exact double precision. Half a day shows that
         // fractions are refused, not rounded.
         masterdata::saveCompany(c(), {{"paymentTermDays", kTwoTo53}});
       },
       "errors.wholeNumberOutOfRange", range("paymentTermDays", 0, 365)},
      {"payment term of half a day",
       [&] {
         masterdata::saveCompany(c(), {{"paymentTermDays", 14.5}});
       },
       "errors.wholeNumberOutOfRange", range("paymentTermDays", 0, 365)},
      {"next invoice number 2^53",
       [&] {
         masterdata::saveCompany(c(), {{"nextInvoiceNumber", kTwoTo53}});
       },
       "errors.wholeNumberOutOfRange", range("nextInvoiceNumber", 1, 999999999)},
      {"99 items on the invoice page",
       [&] {
         masterdata::saveCompany(c(), {{"invoiceInlineItemLimit", 99}});
       },
       "errors.wholeNumberOutOfRange", range("invoiceInlineItemLimit", 1, 20)},
      {"unknown currency",
       [&] {
         masterdata::saveCompany(c(), {{"currency", "GBP"}});
       },
       "errors.valueNotOffered", field("currency")},
      {"idle minutes 2^53",
       [&] {
         masterdata::saveSettings(c(), {{"idleNudgeMinutes", kTwoTo53}});
       },
       "errors.wholeNumberOutOfRange", range("idleNudgeMinutes", 0, 1440)},
      {"reminder every 0 days",
       [&] {
         masterdata::saveSettings(c(), {{"backupReminderDays", 0}});
       },
       "errors.wholeNumberOutOfRange", range("backupReminderDays", 1, 365)},
      {"minute step 7",
       [&] {
         masterdata::saveSettings(c(), {{"timePickerMinuteStep", 7}});
       },
       "errors.valueNotOffered", field("timePickerMinuteStep")},
      {"time 25:00",
       [&] {
         masterdata::saveSettings(c(), {{"timePickerMinTime", "25:00"}});
       },
       "errors.timeOfDayInvalid", field("timePickerMinTime")},
      {"earliest time after the latest",
       [&] {
         // 23:00 as earliest time meets the stored latest time (22:00 by the picker defaults), so
         // the pair is refused as inverted.
         masterdata::saveSettings(c(), {{"timePickerMinTime", "23:00"}});
       },
       "errors.timeRangeInverted", kNoParams},
      {"workday of 5 minutes",
       [&] {
         // Five minutes is refused even though each end alone is a valid minute of the day.
         masterdata::saveSettings(c(), {{"workdayStartMinutes", 600}, {"workdayEndMinutes", 605}});
       },
       "errors.workdayTooShort", kNoParams},
      {"negative help delay",
       [&] {
         masterdata::saveSettings(c(), {{"liveHelp", {{"delayMs", -1}}}});
       },
       "errors.numberOutOfRange", range("liveHelpDelayMs", 0, 10000)},
      {"last backup before 1970",
       [&] {
         masterdata::saveSettings(c(), {{"lastBackupAt", -5}});
       },
       "errors.dateOutOfRange", kDates},

      // Tracking.
      {"timer note of 251",
       [&] {
         tracking::startTimer(c(), {{"note", text(251)}}, "en");
       },
       "errors.textTooLong", tooLong("note", 250)},
      {"timer note of 10 MB as the request",
       [&] { tracking::startTimer(c(), kTenMegabytes, "en"); }, "errors.textTooLong",
       tooLong("note", 250)},
      {"timer stop at 1e308", [&] { tracking::stopTimer(c(), kHuge); }, "errors.invalidTimerStop",
       kNoParams},
      {"entry of duration 0",
       [&] {
         tracking::addEntry(c(), {{"projectId", "p"}, {"startTime", nine_}, {"durationMs", 0}},
                            "en");
       },
       "errors.invalidDuration", kNoParams},
      {"entry starting at -1",
       [&] {
         tracking::addEntry(c(), {{"projectId", "p"}, {"startTime", -1}, {"durationMs", kHour}},
                            "en");
       },
       "errors.dateOutOfRange", kDates},
      {"entry of 367 days",
       [&] {
         // 367 days exceeds the 366-day maximum named in the params.
         tracking::addEntry(
             c(), {{"projectId", "p"}, {"startTime", nine_}, {"durationMs", 367 * 24 * kHour}},
             "en");
       },
       "errors.durationTooLong",
       {{"days", 366}}},
      {"entry note of 501",
       [&] {
         tracking::addEntry(c(),
                            {{"projectId", "p"},
                             {"startTime", nine_ + 24 * kHour},
                             {"durationMs", kHour},
                             {"note", text(501)}},
                            "en");
       },
       "errors.textTooLong", tooLong("note", 500)},
      {"entry note of 10 MB",
       [&] {
         tracking::updateEntry(c(), "e", {{"note", kTenMegabytes}}, "en");
       },
       "errors.textTooLong", tooLong("note", 500)},
      {"entry moved to 1e308",
       [&] {
         // A start of 1e308 is reported as out of the date range.
         tracking::updateEntry(c(), "e", {{"startTime", kHuge}}, "en");
       },
       "errors.dateOutOfRange", kDates},
      {"blocked area at 1e308",
       [&] { tracking::addBlockedArea(*tracker_, areaWith("startTime", kHuge), clock_); },
       "errors.blockedAreaInvalid", kNoParams},
      {"blocked area at -1e308",
       [&] { tracking::addBlockedArea(*tracker_, areaWith("startTime", -kHuge), clock_); },
       "errors.blockedAreaInvalid", kNoParams},
      {"blocked-area label of 81",
       [&] { tracking::addBlockedArea(*tracker_, areaWith("label", text(81)), clock_); },
       "errors.textTooLong", tooLong("label", 80)},
      {"monthly series",
       [&] {
         tracking::addBlockedArea(*tracker_, areaWith("repeat", {{"freq", "monthly"}}), clock_);
       },
       "errors.valueNotOffered", field("repeatFreq")},
      {"weekday 7",
       [&] {
         // One bad weekday among valid ones refuses the whole series and names the range 0..6.
         tracking::addBlockedArea(
             *tracker_, areaWith("repeat", {{"freq", "weekly"}, {"weekdays", {1, 7}}}), clock_);
       },
       "errors.wholeNumberOutOfRange", range("weekdays", 0, 6)},
      {"series ending someday",
       [&] {
         tracking::addBlockedArea(
             *tracker_, areaWith("repeat", {{"freq", "daily"}, {"until", "someday"}}), clock_);
       },
       "errors.invalidDate", field("until")},
      {"blocked-area label of 10 MB",
       [&] {
         tracking::updateBlockedArea(*tracker_, "b", {{"label", kTenMegabytes}}, clock_);
       },
       "errors.textTooLong", tooLong("label", 80)},
      {"exception on 30 February",
       [&] {
         // 30 February is no calendar date, so the exception is refused.
         tracking::updateBlockedArea(*tracker_, "s", {{"exceptions", {"2026-02-30"}}}, clock_);
       },
       "errors.invalidDate", field("exceptions")},
      {"occurrence moved to -1e308",
       [&] {
         tracking::changeBlockedOccurrence(*tracker_, "s", june5_,
                                           {{"startTime", -kHuge}, {"durationMs", kHour}}, clock_);
       },
       "errors.blockedAreaInvalid", kNoParams},
      {"series moved to 1e308",
       [&] {
         tracking::moveBlockedSeries(*tracker_, "s", june5_,
                                     {{"startTime", kHuge}, {"durationMs", kHour}}, clock_);
       },
       "errors.blockedAreaInvalid", kNoParams},

      // Plugin switches and workspaces.
      {"unknown plugin",
       [&] {
         plugins::setPluginSwitches(*tracker_, {{"tikranext.nope", true}});
       },
       "errors.unknownPlugin",
       {{"id", "tikranext.nope"}}},
      {"plugin id __proto__",
       [&] {
         // A valid id in the same request does not save the call: __proto__ is named as unknown.
         plugins::setPluginSwitches(*tracker_, {{"tikranext.notes", true}, {"__proto__", true}});
       },
       "errors.unknownPlugin",
       {{"id", "__proto__"}}},
      {"workspace name of 81",
       [&] { workspace::createWorkspace(store_, testing::request("self_managed", text(81))); },
       "errors.textTooLong", tooLong("workspaceName", 80)},
      {"workspace renamed to 10 MB",
       [&] { workspace::renameWorkspace(store_, "ws_default", kTenMegabytes); },
       "errors.textTooLong", tooLong("workspaceName", 80)},
      {"workspace seeded with idle minutes 2^53",
       [&] {
         // A seed passes through the same checks as an operation, so a bad seed refuses the whole
         // workspace creation.
         workspace::createWorkspace(store_,
                                    seeded({{"settings", {{"idleNudgeMinutes", kTwoTo53}}}}));
       },
       "errors.wholeNumberOutOfRange", range("idleNudgeMinutes", 0, 1440)},
      {"workspace seeded with an unknown plugin",
       [&] {
         workspace::createWorkspace(store_, seeded({{"plugins", {{"enabled", {{"x.y", true}}}}}}));
       },
       "errors.unknownPlugin",
       {{"id", "x.y"}}},
      {"workspace seeded with a switch that is no switch",
       [&] {
         // A text "on" where a switch belongs is refused as a value not offered.
         workspace::createWorkspace(
             store_, seeded({{"plugins", {{"enabled", {{"tikranext.notes", "on"}}}}}}));
       },
       "errors.valueNotOffered", field("pluginSwitch")},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    // Each case must throw the named key with exactly these params and change nothing.
    // SCOPED_TRACE names the case on failure.
    expectRefused(test.operation, test.key, test.params);
  }
}

TEST_F(OperationLimitsTest, TakesValuesAtTheLimits) {
  struct Case {
    const char* what;
    std::function<void()> operation;
  };
  const Case cases[] = {
      {"project name of 200 and white space",
       [&] { masterdata::addProject(c(), "  " + text(200) + "  "); }},
      {"company at its bounds",
       [&] {
         masterdata::saveCompany(c(), {{"vatRate", 100},
                                       {"paymentTermDays", 365},
                                       {"nextInvoiceNumber", 999999999},
                                       {"invoiceNumberPrefix", text(30)},
                                       {"logo", ""}});
       }},
      {"settings at their bounds",
       [&] {
         // 1425 to 1440 is the latest workday of at least a quarter hour.
         masterdata::saveSettings(c(), {{"idleNudgeMinutes", 1440},
                                        {"workdayStartMinutes", 1425},
                                        {"workdayEndMinutes", 1440},
                                        {"lastBackupAt", 0}});
       }},
      {"entry note of 500, starting at the epoch, lasting 366 days",
       [&] {
         // An entry at the epoch (start 0) lasting the full 366 days is accepted.
         tracking::addEntry(c(),
                            {{"projectId", "p"},
                             {"startTime", 0},
                             {"durationMs", 366 * 24 * kHour},
                             {"note", text(500)}},
                            "en");
       }},
      {"blocked-area label of 80",
       [&] {
         tracking::addBlockedArea(
             *tracker_,
             {{"startTime", localMs(2026, 6, 10, 12)}, {"durationMs", kHour}, {"label", text(80)}},
             clock_);
       }},
      {"workspace name of 80 once white space is collapsed",
       [&] {
         // Runs of white space collapse to one space and the ends are trimmed, giving 40 + 1 + 39
         // = 80 characters.
         workspace::renameWorkspace(store_, "ws_default", " " + text(40) + "\t \n" + text(39));
       }},
      {"every built-in plugin",
       [&] {
         plugins::PluginSwitches all;
         // All built-in ids are switched on in one call.
         for (const auto id : plugins::kBuiltInPluginIds) all.emplace(id, true);
         plugins::setPluginSwitches(*tracker_, all);
       }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_NO_THROW(test.operation());
  }
  // Stops the timer started in SetUp before starting a new one with a 250-character note.
  tracking::stopTimer(c(), std::nullopt);
  EXPECT_EQ(tracking::startTimer(c(), text(250), "en").value.note, text(250));
  EXPECT_EQ(state().company.nextInvoiceNumber, 999999999);
  EXPECT_EQ(state().settings.workdayStartMinutes, 1425);
  EXPECT_EQ(store_.registry().workspaces.front().name, text(40) + " " + text(39));
}

// The message names the field in the user's language.
TEST_F(OperationLimitsTest, TheMessageNamesTheFieldInTheUsersLanguage) {
  try {
    tracking::startTimer(c(), {{"note", text(251)}}, "de");
    FAIL() << "not refused";
  } catch (const UserError& error) {
    // The same error renders in German and English, with the field name and limit filled in.
    EXPECT_EQ(text::userErrorText(error, "de"), "Notiz: höchstens 250 Zeichen sind erlaubt.");
    EXPECT_EQ(text::userErrorText(error, "en"), "Note: at most 250 characters are allowed.");
  }
}

}  // namespace
}  // namespace tikra
