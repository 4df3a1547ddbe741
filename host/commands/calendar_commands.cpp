/*
 * Registers the calendar's view commands and its entry-editing commands, and turns the core
 * tracking results into the JSON the page reads. The view commands check their arguments first.
 * They take the clock time once, then do all reading inside one tracker.read, so the day layouts,
 * the entry details and the occurrence areas all come from the same state. The entry commands pass
 * their arguments to core tracking operations and answer with the record and its notice.
 * entry_fit_plan differs because it only reads, and entry_fit differs because it answers with id
 * lists. Every command is added through coreCommandAdder, so it runs on the serial queue with the
 * calling page's scope.
 */
#include "host/commands/calendar_commands.h"

#include <algorithm>

#include "core/masterdata/queries.h"
#include "core/tracking/calendar_entries.h"
#include "core/tracking/calendar_view.h"
#include "core/tracking/entry_fit.h"
#include "host/commands/tracking_json.h"

namespace tikra::commands {

using bridge::Call;
using bridge::Json;

namespace {

// The first and last year a calendar can show: four-digit years.
constexpr int kFirstYear = 1;
// These bounds limit the `year` argument of calendar_year, so a year of 0 or 10000 is refused
// before any state is read.
constexpr int kLastYear = 9999;

// Both filters are required strings and are passed on unparsed, in the order customerId then
// projectId; tracking::CalendarFilter's users give them meaning.
tracking::CalendarFilter filterArgs(const Call& call) {
  return {call.args.get<std::string>("customerId"), call.args.get<std::string>("projectId")};
}

// Reads a required string argument and parses it as a date; a string that does not parse becomes a
// bridge error that names `key`, so the caller sees which argument was wrong.
tracking::Day dateArg(const Call& call, const char* key) {
  const auto day = tracking::parseDate(call.args.get<std::string>(key));
  if (!day) throw invalidArgument(call, key, "expected a date written YYYY-MM-DD");
  return *day;
}

// Each clock breakpoint becomes a two-element array [position, elapsed], which keeps the
// breakpoint order the core gave.
Json clockJson(const tracking::DayFrame& frame) {
  Json clock = Json::array();
  for (const auto& point : frame.clock) clock.push_back({point.position, point.elapsed});
  return clock;
}

Json pieceJson(const tracking::Piece& piece) {
  return {{"item", piece.item},     {"top", piece.top},       {"bottom", piece.bottom},
          {"before", piece.before}, {"after", piece.after}};
}

// Entry pieces also carry lane and lanes, and blocked pieces only the shared piece fields. The
// entries and occurrences arrays of the answer keep the order of the core's range, which is what
// lets a piece's `item` index into them.
Json dayJson(const tracking::CalendarDay& day) {
  Json entries = Json::array();
  for (const auto& piece : day.entries) {
    Json json = pieceJson(piece);
    json["lane"] = piece.lane;
    json["lanes"] = piece.lanes;
    entries.push_back(std::move(json));
  }
  Json blocked = Json::array();
  for (const auto& piece : day.blocked) blocked.push_back(pieceJson(piece));
  return {{"date", tracking::dateText(day.frame.day)},
          {"start", day.frame.start},
          {"end", day.frame.end},
          {"clock", clockJson(day.frame)},
          {"totalMs", day.totalMs},
          {"entries", std::move(entries)},
          {"blocked", std::move(blocked)}};
}

// Gives null when the entry has no activity, so the page can tell a missing activity from a named
// one.
Json activityName(const model::Activity* activity) {
  return activity ? Json(activity->name) : Json();
}

// A shown entry without a stored record stands for the running timer. Its fields come from
// state.activeTimer, which must then be set, its id is null, and its duration is the shown span,
// end minus start (for example 09:00 to 09:45 gives 2700000 ms). The timer's activity is looked up
// only when activityId is set.
Json entryJson(const model::State& state, const tracking::CalendarEntry& shown) {
  if (!shown.entry) {
    const auto& timer = *state.activeTimer;
    const auto* activity =
        timer.activityId ? masterdata::findActivity(state, *timer.activityId) : nullptr;
    return {{"id", nullptr},
            {"live", true},
            {"projectId", timer.projectId},
            {"activityId", activity ? Json(activity->id) : Json()},
            {"activityName", activityName(activity)},
            {"startTime", shown.start},
            {"durationMs", shown.end - shown.start},
            {"note", timer.note},
            {"billable", timer.billable},
            {"invoiced", false},
            {"managed", false}};
  }
  const auto& entry = *shown.entry;
  // Stored entries report their own stored start and duration, and their activity is resolved
  // through getEntryActivity.
  const auto* activity = masterdata::getEntryActivity(state, entry);
  return {{"id", entry.id},
          {"live", false},
          {"projectId", entry.projectId},
          {"activityId", activity ? Json(activity->id) : Json()},
          {"activityName", activityName(activity)},
          {"startTime", entry.startTime},
          {"durationMs", entry.durationMs},
          {"note", entry.note},
          {"billable", entry.billable},
          {"invoiced", entry.invoiced},
          {"managed", entry.managed}};
}

// Checks `from` and `days` before any state is read, so a bad argument never touches the tracker.
// The day layouts, entries and occurrences are then built from one calendarRange result.
Json calendarRange(CoreScope& scope, const Call& call) {
  const auto first = dateArg(call, "from");
  const int days = call.args.get<int>("days");
  if (days < 1 || days > tracking::kLongestCalendarRange) {
    throw invalidArgument(call, "days", "expected 1 to 42 days");
  }
  const auto filter = filterArgs(call);
  // The current time is read once, outside the read, and the core receives it together with the
  // tracker's entry times.
  const auto now = scope.ctx.now();
  return scope.ctx.tracker.read([&](const model::State& state) {
    const auto range = tracking::calendarRange(state, first, days, filter, now,
                                               scope.ctx.tracker.entryTimes());
    Json dayList = Json::array();
    for (const auto& day : range.days) dayList.push_back(dayJson(day));
    Json entries = Json::array();
    for (const auto& shown : range.entries) entries.push_back(entryJson(state, shown));
    Json occurrences = Json::array();
    for (const auto& o : range.occurrences) occurrences.push_back(occurrenceJson(o));
    return Json{{"days", std::move(dayList)},
                {"entries", std::move(entries)},
                {"occurrences", std::move(occurrences)},
                {"areas", areasOfJson(state, range.occurrences)},
                {"totalMs", range.totalMs}};
  });
}

// Validates the year against kFirstYear and kLastYear, then reads one calendarYear result and
// reduces it to the days that have time.
Json calendarYear(CoreScope& scope, const Call& call) {
  const int year = call.args.get<int>("year");
  if (year < kFirstYear || year > kLastYear) {
    throw invalidArgument(call, "year", "expected a year from 1 to 9999");
  }
  const auto filter = filterArgs(call);
  const auto now = scope.ctx.now();
  return scope.ctx.tracker.read([&](const model::State& state) {
    const auto result =
        tracking::calendarYear(state, year, filter, now, scope.ctx.tracker.entryTimes());
    Json days = Json::array();
    for (const auto& day : result.days) {
      // Days with no tracked time are dropped here, so the answer lists only days with time, while
      // totalMs still comes from the core's year total.
      if (day.totalMs == 0) continue;
      Json projects = Json::array();
      for (const auto& part : day.projects) {
        projects.push_back({{"projectId", part.project->id}, {"ms", part.ms}});
      }
      days.push_back({{"date", tracking::dateText(day.day)},
                      {"totalMs", day.totalMs},
                      {"projects", std::move(projects)}});
    }
    return Json{{"days", std::move(days)}, {"totalMs", result.totalMs}};
  });
}

// Returns the earliest start among the stored entries whose id is in `entryIds`. Ids that match no
// entry are ignored and duplicate ids change nothing; if nothing matches, startTime is null. Each
// entry is searched for in the id list, so the cost grows with entries times ids.
Json calendarLocate(CoreScope& scope, const Call& call) {
  const auto ids = call.args.get<std::vector<std::string>>("entryIds");
  return scope.ctx.tracker.read([&](const model::State& state) {
    std::optional<model::Ms> earliest;
    for (const auto& entry : state.entries) {
      if (std::find(ids.begin(), ids.end(), entry.id) == ids.end()) continue;
      if (!earliest || entry.startTime < *earliest) earliest = entry.startTime;
    }
    return Json{{"startTime", earliest ? Json(*earliest) : Json()}};
  });
}

// Maps the three accepted place words onto CopyPlace; any other string, including an empty one, is
// a bridge error.
tracking::CopyPlace placeArg(const Call& call) {
  const auto place = call.args.get<std::string>("place");
  if (place == "next") return tracking::CopyPlace::NextFree;
  if (place == "previousDay") return tracking::CopyPlace::PreviousDay;
  if (place == "nextDay") return tracking::CopyPlace::NextDay;
  throw invalidArgument(call, "place", "expected next, previousDay or nextDay");
}

// Reduces changed entries to their ids, in the core's order.
Json ids(const std::vector<model::Entry>& entries) {
  Json list = Json::array();
  for (const auto& entry : entries) list.push_back(entry.id);
  return list;
}

void addEntryCommands(const AddCoreCommand& add) {
  add("entry_draw", [](CoreScope& s, const Call& call) {
    const auto done = tracking::drawEntry(s.ctx, call.args.get<std::string>("projectId"),
                                          call.args.get<double>("startTime"),
                                          call.args.get<double>("durationMs"), s.language);
    return answer("entry", done.value, done.notice);
  });
  add("entry_duplicate", [](CoreScope& s, const Call& call) {
    const auto done = tracking::duplicateEntry(s.ctx, call.args.get<std::string>("entryId"),
                                               placeArg(call), s.language);
    return answer("entry", done.value, done.notice);
  });
  add("entry_change_project", [](CoreScope& s, const Call& call) {
    const auto done =
        tracking::changeEntryProject(s.ctx, call.args.get<std::string>("entryId"),
                                     call.args.get<std::string>("projectId"), s.language);
    return answer("entry", done.value, done.notice);
  });
  // Only reads state, so nothing changes; it reports the counts the same fit would produce. A
  // missing otherIds stays an empty optional rather than becoming an empty list.
  add("entry_fit_plan", [](CoreScope& s, const Call& call) {
    const auto entryId = call.args.get<std::string>("entryId");
    const auto others = call.args.optional<std::vector<std::string>>("otherIds");
    const auto counts = s.ctx.tracker.read(
        [&](const model::State& state) { return tracking::planFit(state, entryId, others); });
    return Json{{"shortened", counts.shortened},
                {"split", counts.split},
                {"removed", counts.removed},
                {"locked", counts.locked}};
  });
  add("entry_fit", [](CoreScope& s, const Call& call) {
    const auto done =
        tracking::fitEntry(s.ctx, call.args.get<std::string>("entryId"),
                           call.args.optional<std::vector<std::string>>("otherIds"), s.language);
    // `locked` already holds ids, unlike updated, created and removed, which are entry records
    // reduced to ids through ids().
    Json locked = Json::array();
    for (const auto& id : done.value.locked) locked.push_back(id);
    return Json{{"updated", ids(done.value.updated)},
                {"created", ids(done.value.created)},
                {"removed", ids(done.value.removed)},
                {"locked", std::move(locked)},
                {"notice", noticeJson(done.notice)}};
  });
}

}  // namespace

// All five commands share one adder, so they share the session lookup, the hook bus and the clock.
void registerCalendarCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                              plugins::HookBus& hooks, Clock now) {
  const auto add = coreCommandAdder(dispatcher, sessions, hooks, std::move(now));
  add("calendar_range", calendarRange);
  add("calendar_year", calendarYear);
  add("calendar_locate", calendarLocate);
  addEntryCommands(add);
}

}  // namespace tikra::commands
