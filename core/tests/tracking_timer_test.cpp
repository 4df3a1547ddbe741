/*
 * Exercises the timer operations (startTimer, stopTimer, enforceBlockedAreas, restartEntry and
 * subtractBreak) against the workspace that TrackingTest provides, with clock_ moved by hand
 * between calls. Each test reads an Outcome's value and notice key, then checks the stored state
 * through state() and the published events through heard(). Refusals go through expectRefused with
 * the expected error key and, where given, its parameters. Blocked areas come from the oneOff and
 * series helpers, and several tests run a table of cases through the same calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/model/state_json.h"
#include "core/tests/tracking_test_support.h"
#include "core/text/date_format.h"
#include "core/tracking/timer.h"

namespace tikra::tracking {
namespace {

using model::Json;
using model::Ms;
using testing::kHour;
using testing::kMinute;
using testing::localMs;

class TimerTest : public testing::TrackingTest {
 protected:
  // Every start uses "en", so refusal parameters such as an area's end come out as "1:00 PM". An
  // empty request object starts on the selected project, since clearing selectedProjectId below
  // makes the same call fail with errors.projectRequired.
  Outcome<model::ActiveTimer> start(const Json& request = Json::object()) {
    return startTimer(ctx(), request, "en");
  }
};

TEST_F(TimerTest, AStopSoonAfterTheStartStillRecordsOneSecond) {
  // The note is trimmed on start: "  Fix login  " is stored as "Fix login".
  const auto started = start({{"note", "  Fix login  "}, {"activityId", "a"}});
  EXPECT_EQ(started.notice.key, "timer.notices.started");
  EXPECT_EQ(started.value.note, "Fix login");
  const Ms startedAt = clock_;
  // A stop 300 ms after the start keeps the start time and gets createdAt = start + 300. Its
  // duration is raised to 1000 ms, so even the shortest run records one second.
  clock_ += 300;
  const auto stopped = stopTimer(ctx(), std::nullopt);
  EXPECT_EQ(stopped.notice.key, "timer.notices.stopped");
  const auto& made = stopped.value;
  EXPECT_EQ(made.startTime, startedAt);
  EXPECT_EQ(made.durationMs, 1000);
  EXPECT_EQ(made.createdAt, startedAt + 300);
  EXPECT_EQ(made.activityId, "a");
  EXPECT_EQ(made.note, "Fix login");
  // A freshly stopped entry has never been edited and is not invoiced.
  EXPECT_FALSE(made.updatedAt);
  EXPECT_FALSE(made.invoiced);
  const auto after = state();
  EXPECT_FALSE(after.activeTimer);
  ASSERT_EQ(after.entries.size(), 1u);
  EXPECT_EQ(after.entries[0].id, made.id);
  // Exactly one timer:started event is heard, and the timer:stopped event carries the saved entry
  // in its toJson form.
  ASSERT_EQ(heard("timer:started").size(), 1u);
  EXPECT_EQ(heard("timer:stopped").at(0)["entry"], model::toJson(made));
}

TEST_F(TimerTest, BillableFollowsTheRequestElseTheActivity) {
  struct Case {
    Json request;
    bool billable;
  };
  // Billable comes from the request when it holds "billable", and only an explicit false turns it
  // off, so null and the string "no" count as true. Without the key the activity decides: nb gives
  // false, and no activity gives true. A bare JSON string request is taken as the note.
  const Case cases[] = {
      {Json::object(), true},
      {{{"activityId", "nb"}}, false},
      {{{"activityId", "nb"}, {"billable", true}}, true},
      {{{"activityId", "nb"}, {"billable", nullptr}}, true},  // anything but false counts as true
      {{{"activityId", "a"}, {"billable", false}}, false},
      {{{"billable", "no"}}, true},
      {"  note only  ", true},
  };
  for (const auto& c : cases) {
    const auto timer = start(c.request).value;
    EXPECT_EQ(timer.billable, c.billable) << c.request.dump();
    // Each case stops its timer so the next start is not refused as already running.
    stopTimer(ctx(), std::nullopt);
  }
  // The last case's bare string became the trimmed note of the newest entry.
  EXPECT_EQ(state().entries.back().note, "note only");
}

TEST_F(TimerTest, StartRefusalsChangeNothing) {
  // Area 12:00–13:00 on Monday. At 12:30 a start is refused, and the error names the area's end in
  // the "en" time format.
  put(testing::oneOff("lunch", localMs(2026, 6, 1, 12), kHour));
  clock_ = localMs(2026, 6, 1, 12, 30);
  expectRefused([&] { start(); }, "errors.timerOnBlockedArea", {{"end", "1:00 PM"}});
  clock_ = localMs(2026, 6, 1, 13);  // the area's end is free again
  // "old" is refused as archived and "qa" as not fitting the selected project; the restart test
  // shows qa used with project q.
  expectRefused([&] { start({{"activityId", "old"}}); }, "errors.activityArchived");
  expectRefused([&] { start({{"activityId", "qa"}}); }, "errors.activityProjectMismatch");
  start();
  expectRefused([&] { start(); }, "errors.timerAlreadyRunning");
  stopTimer(ctx(), std::nullopt);
  // With no selected project and no projectId in the request, start has no project to use.
  tracker_->change([](model::State& s) { s.selectedProjectId.reset(); });
  expectRefused([&] { start(); }, "errors.projectRequired");
}

TEST_F(TimerTest, AStopTimeMustBeAFiniteTimeAfterTheStart) {
  // Stopping with no running timer is refused before any stop time is looked at.
  expectRefused([&] { stopTimer(ctx(), std::nullopt); }, "errors.noTimerRunning");
  runTimer(clock_);
  // Refused stop times: equal to the start (zero duration), one ms before it, NaN and infinity. A
  // stop one hour later is accepted and yields exactly kHour.
  for (const double stoppedAt : {static_cast<double>(clock_), static_cast<double>(clock_ - 1),
                                 std::nan(""), std::numeric_limits<double>::infinity()}) {
    expectRefused([&] { stopTimer(ctx(), stoppedAt); }, "errors.invalidTimerStop");
  }
  EXPECT_EQ(stopTimer(ctx(), static_cast<double>(clock_ + kHour)).value.durationMs, kHour);
}

// A timer that runs into a blocked area ends exactly where the area begins, however the stop
// comes about: the user stops it later, the periodic check catches it, or the program starts
// again days later.
TEST_F(TimerTest, ATimerRunningIntoABlockedAreaEndsAtTheAreaStart) {
  const Ms monday = localMs(2026, 6, 1);
  // Each case puts one area, runs a timer from startedAt and moves the clock to now. It then stops
  // the timer with stopTimer, or with enforceBlockedAreas when byEnforce is set. cut is where the
  // entry must end, and also its createdAt.
  struct Case {
    const char* how;
    model::BlockedArea area;
    Ms startedAt;
    Ms now;
    bool byEnforce;
    Ms cut;
  };
  // "next check" stands 15 s inside the area yet still cuts at 12:00. The daily 23:00 series cuts
  // a Monday 20:00 start at 23:00 that evening, though the clock reads Wednesday 09:00. The weekly
  // case starts Monday 09:00 and stops a week later, and its first occurrence after the start,
  // Wednesday 3 June 10:00, is the cut.
  const Case cases[] = {
      {"stopped after the area", testing::oneOff("b", monday + 12 * kHour, kHour),
       monday + 11 * kHour, monday + 14 * kHour, false, monday + 12 * kHour},
      {"next check", testing::oneOff("b", monday + 12 * kHour, kHour), monday + 11 * kHour,
       monday + 12 * kHour + 15000, true, monday + 12 * kHour},
      {"start-up two days later",
       testing::series("b", localMs(2026, 5, 1, 23), 2 * kHour, model::RepeatFreq::Daily),
       monday + 20 * kHour, localMs(2026, 6, 3, 9), true, localMs(2026, 6, 1, 23)},
      // The occurrence that began the evening before the start does not count: the first one
      // that begins after the start does.
      {"start-up, evening occurrence before the start",
       testing::series("b", localMs(2026, 5, 1, 23), 3 * kHour, model::RepeatFreq::Daily),
       localMs(2026, 6, 1, 1, 30), localMs(2026, 6, 3, 9), true, localMs(2026, 6, 1, 23)},
      {"weekly series, stopped a week later",
       testing::series("b", localMs(2026, 5, 6, 10), kHour, model::RepeatFreq::Weekly, {2}),
       monday + 9 * kHour, localMs(2026, 6, 8, 9), false, localMs(2026, 6, 3, 10)},
  };
  for (const auto& c : cases) {
    // Areas and entries are cleared so each case sees only its own area and stores only its own
    // entry.
    tracker_->change([](model::State& s) {
      s.blockedAreas.clear();
      s.entries.clear();
    });
    put(c.area);
    runTimer(c.startedAt);
    clock_ = c.now;
    model::Entry stopped;
    if (c.byEnforce) {
      // Enforcement formats its notice time in the language it is given, here "de", so the
      // parameter is compared with formatTime of the cut in that language.
      const auto enforced = enforceBlockedAreas(ctx(), "de");
      ASSERT_TRUE(enforced.value) << c.how;
      stopped = *enforced.value;
      EXPECT_EQ(enforced.notice.key, "blockedArea.timerStopped");
      EXPECT_EQ(enforced.notice.params, (nlohmann::json{{"time", text::formatTime(c.cut, "de")}}));
    } else {
      stopped = stopTimer(ctx(), std::nullopt).value;
    }
    EXPECT_EQ(stopped.startTime, c.startedAt) << c.how;
    EXPECT_EQ(stopped.startTime + stopped.durationMs, c.cut) << c.how;
    // createdAt is the cut, not the clock, even when the stop comes days later.
    EXPECT_EQ(stopped.createdAt, c.cut) << c.how;
    EXPECT_FALSE(state().activeTimer) << c.how;
  }
}

TEST_F(TimerTest, EnforcementLeavesATimerAloneUntilItReachesAnArea) {
  put(testing::oneOff("b", localMs(2026, 6, 1, 12), kHour));
  // With no timer running, enforcement returns no entry.
  EXPECT_FALSE(enforceBlockedAreas(ctx(), "en").value) << "no timer";
  runTimer(localMs(2026, 6, 1, 10));
  clock_ = localMs(2026, 6, 1, 12);  // the area begins now: nothing was recorded in it yet
  // The serialised state must match before and after. Enforcement at the area's exact start
  // therefore writes nothing, gives no notice and publishes no timer:stopped.
  const auto before = model::serializeState(state());
  const auto outcome = enforceBlockedAreas(ctx(), "en");
  EXPECT_FALSE(outcome.value);
  EXPECT_TRUE(outcome.notice.key.empty());
  EXPECT_EQ(model::serializeState(state()), before);
  EXPECT_TRUE(heard("timer:stopped").empty());
}

// A timer left running for decades and a series that never ends: the cut is found by walking
// only up to the first occurrence after the start.
TEST_F(TimerTest, ACutAcrossDecadesIsFoundWithoutWalkingThem) {
  // Daily noon series from Tuesday 2 June 2026 until 9999-12-31. A timer started 1 January 1990 is
  // stopped 4000 × 365 × 24 hours after Monday 08:00. It must still end at the first occurrence
  // after its start, noon on 2 June.
  put(testing::series("b", localMs(2026, 6, 2, 12), kHour, model::RepeatFreq::Daily, {},
                      "9999-12-31"));
  runTimer(localMs(1990, 1, 1, 8));
  clock_ = localMs(2026, 6, 1, 8) + 4000LL * 365 * 24 * kHour;
  const auto stopped = stopTimer(ctx(), std::nullopt).value;
  EXPECT_EQ(stopped.startTime + stopped.durationMs, localMs(2026, 6, 2, 12));
}

TEST_F(TimerTest, RestartTakesTheEntrysProjectActivityNoteAndBillableFlag) {
  // The source entry is on project q with activity qa, a note and billable false. Restart copies
  // all four to the new timer, starts it at clock_, selects q and tags the started event with the
  // source id.
  auto source = entry("e1", localMs(2026, 5, 29, 9), kHour, "q");
  source.activityId = "qa";
  source.note = "Checkout";
  source.billable = false;
  put(source);
  const auto restarted = restartEntry(ctx(), "e1", "en");
  EXPECT_EQ(restarted.notice.key, "timer.notices.restarted");
  const auto timer = state().activeTimer;
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->projectId, "q");
  EXPECT_EQ(timer->activityId, "qa");
  EXPECT_EQ(timer->note, "Checkout");
  EXPECT_FALSE(timer->billable);
  EXPECT_EQ(timer->startedAt, clock_);
  EXPECT_EQ(state().selectedProjectId, "q");
  EXPECT_EQ(heard("timer:started").at(0)["restartedFromEntryId"], "e1");
}

TEST_F(TimerTest, RestartRefusals) {
  // Fixture: an entry on the archived activity "old", a plain entry e1, and an area on Monday
  // 12:00–13:00.
  auto archived = entry("old", localMs(2026, 5, 29, 9), kHour);
  archived.activityId = "old";
  put(archived);
  put(entry("e1", localMs(2026, 5, 29, 11), kHour));
  put(testing::oneOff("b", localMs(2026, 6, 1, 12), kHour));
  // Checked in turn: an unknown id, an archived activity, the area at 12:59 (still inside, so the
  // end is reported as 1:00 PM), and a timer already running at 14:00.
  expectRefused([&] { restartEntry(ctx(), "nope", "en"); }, "errors.entryNotFound");
  expectRefused([&] { restartEntry(ctx(), "old", "en"); }, "errors.activityArchived");
  clock_ = localMs(2026, 6, 1, 12, 59);
  expectRefused([&] { restartEntry(ctx(), "e1", "en"); }, "errors.timerOnBlockedArea",
                {{"end", "1:00 PM"}});
  clock_ = localMs(2026, 6, 1, 14);
  runTimer(clock_);
  expectRefused([&] { restartEntry(ctx(), "e1", "en"); }, "errors.timerAlreadyRunning");
}

TEST_F(TimerTest, SubtractingABreakLeavesTheEntryBeforeTheGapAndANewTimer) {
  // Starts on nb, which the billable test shows is not billable, with note Review; an hour then
  // passes.
  start({{"note", "Review"}, {"activityId", "nb"}});
  const Ms startedAt = clock_;
  clock_ = startedAt + kHour;
  // With the gap starting 20 minutes in, the entry keeps start to gap start (20 min) and the other
  // 40 minutes are dropped. A new timer starts at the current clock with the same note, activity
  // and billable flag, and done.value.timer equals the stored one.
  const Ms gapStart = startedAt + 20 * kMinute;
  const auto done = subtractBreak(ctx(), static_cast<double>(gapStart), "en");
  EXPECT_EQ(done.notice.key, "timer.notices.breakSubtracted");
  const auto after = state();
  ASSERT_EQ(after.entries.size(), 1u);
  EXPECT_EQ(after.entries[0].startTime, startedAt);
  EXPECT_EQ(after.entries[0].durationMs, 20 * kMinute);
  ASSERT_TRUE(after.activeTimer);
  EXPECT_EQ(after.activeTimer->startedAt, clock_);
  EXPECT_EQ(after.activeTimer->note, "Review");
  EXPECT_EQ(after.activeTimer->activityId, "nb");
  EXPECT_FALSE(after.activeTimer->billable);
  EXPECT_EQ(model::toJson(done.value.timer), model::toJson(*after.activeTimer));

  // The new timer began at clock_, so a gap starting at that instant, or after it, is refused.
  for (const Ms gap : {clock_, clock_ + kMinute}) {  // at the new start, or not begun yet
    expectRefused([&] { subtractBreak(ctx(), static_cast<double>(gap), "en"); },
                  "errors.invalidTimerStop");
  }
}

}  // namespace
}  // namespace tikra::tracking
