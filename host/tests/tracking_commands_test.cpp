/*
 * Tests the tracking commands on a workspace with project p selected and a clock the test moves by
 * setting now: timers start, stop and are cut at locked blocked areas, and entries are added,
 * edited and deleted with invoiced ones protected. Refusals come back as localised objects,
 * mistyped arguments as plain strings, and a restart shows entries are read back from storage.
 */
#include "host/commands/tracking_commands.h"

#include <gtest/gtest.h>

#include "host/tests/tracking_test_host.h"

namespace tikra::testing {
namespace {

using bridge::Json;

constexpr model::Ms kHour = 3600000;
// Monday 1 June 2026, 09:00 in Berlin (the host tests run under Europe/Berlin).
constexpr model::Ms kNine = 1780297200000;

class TrackingCommandsTest : public TrackingTestHost {
 protected:
  // Each timer:stopped event records the stopped entry's id, so a test can check the hook fired
  // once per stop.
  TrackingCommandsTest() : TrackingTestHost(kNine) {
    hooks.on("timer:stopped", [this](const plugins::HookBus::Json& payload) {
      stoppedEntries.push_back(payload["entry"]["id"].get<std::string>());
    });
  }

  // Builds the {key, params} shape the commands answer notices in.
  Json notice(const char* key, Json params = Json::object()) {
    return {{"key", key}, {"params", std::move(params)}};
  }

  std::vector<std::string> stoppedEntries;
};

TEST_F(TrackingCommandsTest, ATimerRunsAndStopsIntoAnEntryOnTheStoredWorkspace) {
  EXPECT_EQ(value(*page, "timer_get"), (Json{{"timer", nullptr}}));
  // The note is trimmed and the timer takes the selected project's name.
  const auto started = value(*page, "timer_start", {{"note", " Login "}});
  EXPECT_EQ(started["notice"], notice("timer.notices.started"));
  EXPECT_EQ(started["timer"]["note"], "Login");
  EXPECT_EQ(started["timer"]["projectName"], "Website");
  EXPECT_EQ(started["timer"], value(*page, "timer_get")["timer"]);

  now += 300;
  const auto stopped = value(*page, "timer_stop");
  // The test expects 1000 ms here although the clock moved by only 300 ms.
  EXPECT_EQ(stopped["entry"]["durationMs"], 1000);
  EXPECT_EQ(stopped["notice"], notice("timer.notices.stopped"));
  // The hook fired exactly once, for the entry timer_stop returned.
  EXPECT_EQ(stoppedEntries, (std::vector<std::string>{stopped["entry"]["id"]}));

  const auto view = value(*page, "tracking_view",
                          {{"period", "today"}, {"activityFilter", "all"}, {"onlyOpen", false}});
  EXPECT_EQ(view["projectName"], "Website");
  ASSERT_EQ(view["rows"].size(), 1u);
  EXPECT_EQ(view["rows"][0]["id"], stopped["entry"]["id"]);
  // With one row the view has no empty reason, and both sums equal that entry's duration.
  EXPECT_EQ(view["sums"], (Json{{"filteredMs", 1000}, {"projectTotalMs", 1000}}));
  EXPECT_EQ(view["empty"], nullptr);

  // A new page after a restart reads the entry back from the database.
  page.reset();
  // restartHost() builds a new dispatcher, so the tracking commands are registered on it again
  // with the same clock; the old page was reset first so its session closed against the old host.
  restartHost();
  commands::registerTrackingCommands(*dispatcher, *sessions, hooks, clock());
  page = openPage();
  value(*page, "storage_initialize");
  const auto reread = value(*page, "tracking_view",
                            {{"period", "all"}, {"activityFilter", "all"}, {"onlyOpen", false}});
  EXPECT_EQ(reread["rows"].size(), 1u);

  // Restarting from a stored entry starts a timer on the same project, which timer_get then
  // reports.
  const auto restarted =
      value(*page, "timer_restart_entry", {{"entryId", reread["rows"][0]["id"]}});
  EXPECT_EQ(restarted["timer"]["projectName"], "Website");
  EXPECT_EQ(restarted["timer"], value(*page, "timer_get")["timer"]);
}

TEST_F(TrackingCommandsTest, RefusalsAreLocalisedAndArgumentsAreStrict) {
  // The area covers 09:00 to 10:00 and the clock stands at 09:00, so a timer start falls inside
  // it.
  const auto area =
      value(*page, "blocked_area_add",
            {{"area", {{"startTime", kNine}, {"durationMs", kHour}, {"label", "Call"}}}});
  EXPECT_EQ(area["notice"], notice("blockedArea.notices.created"));
  // A localised refusal carries its code, the params and the English message built from them; the
  // end 10:00 AM is the area's start plus its hour.
  EXPECT_EQ(error(*page, "timer_start"),
            (Json{{"error", "errors.timerOnBlockedArea"},
                  {"params", {{"end", "10:00 AM"}}},
                  {"message",
                   "A blocked area is running right now (until 10:00 AM). The timer can only "
                   "start afterwards."}}));
  EXPECT_EQ(error(*page, "entry_add",
                  {{"projectId", "p"}, {"startTime", kNine}, {"durationMs", -1}})["message"],
            "Please enter a valid duration.");
  EXPECT_EQ(error(*page, "timer_stop")["message"], "No timer is running.");

  // Each of these has an argument of the wrong type or a value the decoder rejects, such as an
  // unknown period or a 401-day list span; such refusals come back as a plain string, not an
  // object.
  for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
           {"timer_start", {{"billable", "yes"}}},
           {"entry_update", {{"entryId", "e"}, {"changes", {{"invoiced", false}}}}},
           {"entry_update", {{"entryId", "e"}, {"changes", {{"startTime", "9:00"}}}}},
           {"entries_delete", {{"entryIds", "e"}}},
           {"tracking_view", {{"period", "year"}, {"activityFilter", "all"}, {"onlyOpen", false}}},
           {"blocked_areas_list", {{"from", 0}, {"to", 401 * 24 * kHour}}},
           {"blocked_area_add", {{"area", {{"startTime", kNine}, {"color", "red"}}}}},
       }) {
    EXPECT_TRUE(error(*page, command, args).is_string()) << command << " " << args.dump();
  }
}

TEST_F(TrackingCommandsTest, EntriesAreEditedAndDeletedWithInvoicedOnesLeftAlone) {
  const auto added =
      value(*page, "entry_add",
            {{"projectId", "p"}, {"startTime", kNine}, {"durationMs", kHour}, {"note", "Draft"}});
  EXPECT_EQ(added["notice"], notice("entries.notices.saved"));
  const std::string id = added["entry"]["id"];
  // The hour that passed shows up as updatedAt on the edited entry.
  now += kHour;
  const auto updated =
      value(*page, "entry_update", {{"entryId", id}, {"changes", {{"note", " Final "}}}});
  EXPECT_EQ(updated["entry"]["note"], "Final");
  EXPECT_EQ(updated["entry"]["updatedAt"], now);

  // An invoiced entry is put straight into the state through the page's tracker.
  tracker().change([](model::State& state) {
    model::Entry paid;
    paid.id = "paid";
    paid.projectId = "p";
    paid.startTime = kNine - 2 * kHour;
    paid.durationMs = kHour;
    paid.invoiced = true;
    paid.invoiceId = "inv";
    state.entries.push_back(paid);
  });
  EXPECT_EQ(error(*page, "entry_delete", {{"entryId", "paid"}})["message"],
            "Invoiced entries are locked.");
  // The batch deletes what it may and counts the rest: the draft goes, the invoiced entry is
  // skipped, and the notice chains a skipped notice through then.
  const auto deleted = value(*page, "entries_delete", {{"entryIds", {id, "paid"}}});
  EXPECT_EQ(deleted,
            (Json{{"deleted", {id}},
                  {"skipped", 1},
                  {"notice",
                   {{"key", "entries.notices.batchDeleted"},
                    {"params", {{"count", 1}}},
                    {"then", Json::array({notice("entries.notices.skipped", {{"count", 1}})})}}}}));
  // Only the invoiced entry is left, so the open-only view is empty and names onlyOpen as the
  // reason.
  const auto open = value(*page, "tracking_view",
                          {{"period", "all"}, {"activityFilter", "all"}, {"onlyOpen", true}});
  EXPECT_EQ(open["empty"], "onlyOpen");
  EXPECT_EQ(open["filtersSet"], true);
}

TEST_F(TrackingCommandsTest, EnforcementCutsTheTimerAtALockedArea) {
  // The timer starts at 09:00; the area added next runs from 10:00 to 11:00.
  value(*page, "timer_start");
  const auto area =
      value(*page, "blocked_area_add",
            {{"area", {{"startTime", kNine + kHour}, {"durationMs", kHour}, {"label", "Lunch"}}}});
  const std::string areaId = area["area"]["id"];
  EXPECT_EQ(value(*page, "blocked_area_lock", {{"id", areaId}, {"locked", true}})["notice"],
            notice("blockedArea.notices.locked"));
  // Once locked, the area refuses edits with its own code.
  EXPECT_EQ(
      error(*page, "blocked_area_update", {{"id", areaId}, {"changes", {{"label", "x"}}}})["error"],
      "errors.blockedAreaLocked");

  // At 09:30 the area has not begun, so enforcing stops nothing.
  now = kNine + kHour / 2;
  EXPECT_EQ(value(*page, "timer_enforce"), (Json{{"stopped", nullptr}, {"notice", nullptr}}));
  // At noon the area has begun, so the timer is cut at its 10:00 start: the entry lasts one hour,
  // not three.
  now = kNine + 3 * kHour;
  const auto enforced = value(*page, "timer_enforce");
  EXPECT_EQ(enforced["stopped"]["durationMs"], kHour);
  EXPECT_EQ(enforced["notice"], notice("blockedArea.timerStopped", {{"time", "10:00 AM"}}));

  // The day's list holds the single occurrence at 10:00 and reports the area as locked.
  const auto listed =
      value(*page, "blocked_areas_list", {{"from", kNine}, {"to", kNine + 24 * kHour}});
  ASSERT_EQ(listed["occurrences"].size(), 1u);
  EXPECT_EQ(listed["occurrences"][0]["start"], kNine + kHour);
  EXPECT_EQ(listed["areas"][0]["locked"], true);
}

}  // namespace
}  // namespace tikra::testing
