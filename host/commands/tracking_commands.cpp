/*
 * Registers the timer, time-entry and blocked-area commands through the core command adder. Each
 * command parses its arguments, calls one tracking operation with the scope's context and
 * language, and shapes the result as JSON. Writes go through tracking operations on scope.ctx or
 * its tracker. The read-only views (tracking_view, blocked_areas_list, timer_get) build their
 * whole answer inside tracker.read. Object arguments are read through objectArg against static
 * member schemas before they reach the core.
 */
#include "host/commands/tracking_commands.h"

#include <cmath>
#include <cstdint>
#include <set>

#include "core/masterdata/queries.h"
#include "core/model/state_json.h"
#include "core/tracking/blocked_occurrences.h"
#include "core/tracking/blocked_operations.h"
#include "core/tracking/entries.h"
#include "core/tracking/entries_view.h"
#include "core/tracking/entry_batch.h"
#include "core/tracking/timer.h"
#include "host/commands/core_commands.h"
#include "host/commands/tracking_json.h"

namespace tikra::commands {

using bridge::Call;
using bridge::Json;

namespace {

// A list query walks the calendar day by day; the longest range a view asks for is a year.
constexpr model::Ms kLongestListRange = 400LL * 86400000;

// Reads a millisecond time sent as a JSON number. Magnitudes above 8.64e15 are rejected, and the
// rest are rounded to the nearest integer with halves away from zero (1.5 gives 2, -1.5 gives -2).
// The bound also keeps llround within a long long and lets blockedAreasList subtract two results
// without overflow.
model::Ms msArg(const Call& call, const char* key) {
  const double ms = call.args.get<double>(key);
  if (std::abs(ms) > 8.64e15) throw invalidArgument(call, key, "outside the range of dates");
  return static_cast<model::Ms>(std::llround(ms));
}

std::string entryId(const Call& call) {
  return call.args.get<std::string>("entryId");
}

// Blocked-area commands name their area by the argument `id`, while entry commands use `entryId`.
std::string areaId(const Call& call) {
  return call.args.get<std::string>("id");
}

// Start and duration go on as the raw doubles from the call, without the range check and rounding
// that msArg applies.
model::Json occurrenceTime(const Call& call) {
  return {{"startTime", call.args.get<double>("startTime")},
          {"durationMs", call.args.get<double>("durationMs")}};
}

Json nameOrNull(const model::Activity* activity) {
  return activity ? Json(activity->name) : Json();
}

// Returns JSON null when no timer runs. The timer's own fields come from model::toJson, and
// projectName and activityName are added, each null when its id is missing or names nothing in the
// state.
Json timerInfo(const model::State& state) {
  if (!state.activeTimer) return nullptr;
  const auto& timer = *state.activeTimer;
  Json info = model::toJson(timer);
  const auto* project = masterdata::findProject(state, timer.projectId);
  const auto* activity =
      timer.activityId ? masterdata::findActivity(state, *timer.activityId) : nullptr;
  info["projectName"] = project ? Json(project->name) : Json();
  info["activityName"] = nameOrNull(activity);
  return info;
}

// activityArchived is false when the entry has no activity. sameAsPrevious comes from the view row
// rather than the entry.
Json entryRow(const tracking::EntryRow& row) {
  const auto& entry = *row.entry;
  return {{"id", entry.id},
          {"startTime", entry.startTime},
          {"durationMs", entry.durationMs},
          {"note", entry.note},
          {"sameAsPrevious", row.sameAsPrevious},
          {"billable", entry.billable},
          {"invoiced", entry.invoiced},
          {"invoiceId", idOrNull(entry.invoiceId)},
          {"activityId", row.activity ? Json(row.activity->id) : Json()},
          {"activityName", nameOrNull(row.activity)},
          {"activityArchived", row.activity && row.activity->archived},
          {"managed", entry.managed}};
}

// Returns JSON null when the view carries no live timer. The activity's id and name are null when
// the timer has no activity.
Json liveTimer(const std::optional<tracking::LiveTimer>& live) {
  if (!live) return nullptr;
  const auto& timer = *live->timer;
  return {{"startedAt", timer.startedAt},
          {"note", timer.note},
          {"activityId", live->activity ? Json(live->activity->id) : Json()},
          {"activityName", nameOrNull(live->activity)},
          {"billable", timer.billable},
          {"onProject", live->onProject},
          {"inFilter", live->inFilter}};
}

// EmptyKind::None maps to null and the other kinds to fixed strings. The trailing return gives
// null for a value outside the enumeration.
Json emptyKind(tracking::EmptyKind kind) {
  switch (kind) {
    case tracking::EmptyKind::None:
      return nullptr;
    case tracking::EmptyKind::Project:
      return "project";
    case tracking::EmptyKind::OnlyOpen:
      return "onlyOpen";
    case tracking::EmptyKind::Period:
      return "period";
  }
  return nullptr;
}

// Rows and activity options are rendered in the view's order. The two durations are nested under
// `sums`, and projectId, projectName and anchorIndex are null where the view has none.
Json viewJson(const tracking::EntriesView& view) {
  Json rows = Json::array();
  for (const auto& row : view.rows) rows.push_back(entryRow(row));
  Json options = Json::array();
  for (const auto& activity : view.activityOptions) {
    options.push_back(
        {{"id", activity.id}, {"name", activity.name}, {"archived", activity.archived}});
  }
  return {{"projectId", view.project ? Json(view.project->id) : Json()},
          {"projectName", view.project ? Json(view.project->name) : Json()},
          {"from", view.from},
          {"count", view.count},
          {"rows", std::move(rows)},
          {"selectedIds", view.selected},
          {"anchorIndex", view.anchorIndex ? Json(*view.anchorIndex) : Json()},
          {"timer", liveTimer(view.timer)},
          {"activityFilter", view.activityFilter},
          {"activityOptions", std::move(options)},
          {"sums", {{"filteredMs", view.filteredMs}, {"projectTotalMs", view.projectTotalMs}}},
          {"empty", emptyKind(view.empty)},
          {"filtersSet", view.filtersSet}};
}

// The period string must parse through parsePeriod, otherwise the call fails naming `period`.
// projectId is read as optional; activityFilter and onlyOpen are read with get.
tracking::EntriesQuery viewQuery(const Call& call) {
  tracking::EntriesQuery query;
  query.projectId = call.args.optional<std::string>("projectId");
  const auto period = tracking::parsePeriod(call.args.get<std::string>("period"));
  if (!period) throw invalidArgument(call, "period", "expected all, today, week or month");
  query.period = *period;
  query.activityFilter = call.args.get<std::string>("activityFilter");
  query.onlyOpen = call.args.get<bool>("onlyOpen");
  return query;
}

// A row bound left out of the call keeps the value EntriesWindow starts with. Missing selectedIds
// become an empty list, and a missing anchorId stays empty.
tracking::EntriesWindow viewWindow(const Call& call) {
  tracking::EntriesWindow window;
  if (const auto from = call.args.optional<std::uint32_t>("from")) window.rows.from = *from;
  if (const auto to = call.args.optional<std::uint32_t>("to")) window.rows.to = *to;
  window.selectedIds = call.args.optional<std::vector<std::string>>("selectedIds")
                           .value_or(std::vector<std::string>{});
  window.anchorId = call.args.optional<std::string>("anchorId");
  return window;
}

// The clock is read before tracker.read, and the whole view is built and rendered inside the
// callback, so only the finished Json leaves it.
Json trackingView(CoreScope& scope, const Call& call) {
  const auto query = viewQuery(call);
  const auto window = viewWindow(call);
  const auto now = scope.ctx.now();
  return scope.ctx.tracker.read([&](const model::State& state) {
    return viewJson(tracking::entriesView(state, query, now, scope.language, window));
  });
}

// Both ends are rounded by msArg before the span check. With from at 0, a to of exactly 400 days
// passes and one millisecond more throws. Occurrences and the areas they belong to are both
// derived from the same `found` list within one read.
Json blockedAreasList(CoreScope& scope, const Call& call) {
  const auto from = msArg(call, "from");
  const auto to = msArg(call, "to");
  if (to - from > kLongestListRange) {
    throw invalidArgument(call, "to", "the range may span at most 400 days");
  }
  return scope.ctx.tracker.read([&](const model::State& state) {
    const auto found = tracking::occurrencesBetween(state.blockedAreas, from, to);
    Json occurrences = Json::array();
    for (const auto& o : found) occurrences.push_back(occurrenceJson(o));
    return Json{{"occurrences", std::move(occurrences)}, {"areas", areasOfJson(state, found)}};
  });
}

Json idList(const std::vector<model::Entry>& entries) {
  Json ids = Json::array();
  for (const auto& entry : entries) ids.push_back(entry.id);
  return ids;
}

// Built once on first use and shared by every call. activityId accepts a string or null; every
// other member accepts one fixed type.
const Schema& entryChangesSchema() {
  static const Schema schema = {{"projectId", kString}, {"activityId", kString | kNull},
                                {"startTime", kNumber}, {"durationMs", kNumber},
                                {"note", kString},      {"billable", kBoolean}};
  return schema;
}

// Only project, activity and billable can change for many entries at once; times and notes are not
// in this schema.
const Schema& batchPatchSchema() {
  static const Schema schema = {
      {"projectId", kString}, {"activityId", kString | kNull}, {"billable", kBoolean}};
  return schema;
}

const Schema& areaSchema() {
  static const Schema schema = {{"startTime", kNumber},
                                {"durationMs", kNumber},
                                {"label", kString},
                                {"locked", kBoolean},
                                {"repeat", kObject | kNull}};
  return schema;
}

// Copies the area schema and adds `exceptions`, so an update may carry an exceptions array that
// areaSchema does not list.
const Schema& areaChangesSchema() {
  static const Schema schema = [] {
    auto members = areaSchema();
    members.emplace("exceptions", kArray);
    return members;
  }();
  return schema;
}

// A timer just started, described as timer_get describes it: the page shows it from this
// answer without asking again.
Json startedAnswer(CoreScope& s, const masterdata::Notice& notice) {
  // The read follows the start operation, so the timer described is the one the change left in the
  // state.
  return s.ctx.tracker.read([&notice](const model::State& state) {
    return Json{{"timer", timerInfo(state)}, {"notice", noticeJson(notice)}};
  });
}

void addTimerCommands(const AddCoreCommand& add) {
  add("timer_get", [](CoreScope& s, const Call&) {
    return s.ctx.tracker.read([](const model::State& state) {
      return Json{{"timer", timerInfo(state)}};
    });
  });
  add("timer_start", [](CoreScope& s, const Call& call) {
    // Only the members the call supplies are set, so anything missing is left for startTimer to
    // decide rather than sent as null.
    model::Json request = model::Json::object();
    if (const auto note = call.args.optional<std::string>("note")) request["note"] = *note;
    if (const auto activity = call.args.optional<std::string>("activityId")) {
      request["activityId"] = *activity;
    }
    if (const auto billable = call.args.optional<bool>("billable")) request["billable"] = *billable;
    const auto done = tracking::startTimer(s.ctx, request, s.language);
    return startedAnswer(s, done.notice);
  });
  add("timer_stop", [](CoreScope& s, const Call& call) {
    // stoppedAt is optional and passed through as given; it is absent when the call omits it.
    const auto done = tracking::stopTimer(s.ctx, call.args.optional<double>("stoppedAt"));
    return answer("entry", done.value, done.notice);
  });
  add("timer_subtract_break", [](CoreScope& s, const Call& call) {
    const auto done =
        tracking::subtractBreak(s.ctx, call.args.get<double>("gapStartedAt"), s.language);
    // The answer carries both the entry and the timer that the operation returns.
    return Json{{"entry", Json(model::toJson(done.value.entry))},
                {"timer", Json(model::toJson(done.value.timer))},
                {"notice", noticeJson(done.notice)}};
  });
  add("timer_restart_entry", [](CoreScope& s, const Call& call) {
    const auto done = tracking::restartEntry(s.ctx, entryId(call), s.language);
    return startedAnswer(s, done.notice);
  });
  add("timer_enforce", [](CoreScope& s, const Call&) {
    const auto done = tracking::enforceBlockedAreas(s.ctx, s.language);
    // When no timer had to be stopped, both members are null and no notice is rendered.
    if (!done.value) return Json{{"stopped", nullptr}, {"notice", nullptr}};
    return Json{{"stopped", Json(model::toJson(*done.value))}, {"notice", noticeJson(done.notice)}};
  });
}

void addEntryCommands(const AddCoreCommand& add) {
  add("entry_add", [](CoreScope& s, const Call& call) {
    // projectId, startTime and durationMs are read with get. activityId, note and billable are
    // added only when present.
    model::Json fields = {{"projectId", call.args.get<std::string>("projectId")},
                          {"startTime", call.args.get<double>("startTime")},
                          {"durationMs", call.args.get<double>("durationMs")}};
    if (const auto activity = call.args.optional<std::string>("activityId")) {
      fields["activityId"] = *activity;
    }
    if (const auto note = call.args.optional<std::string>("note")) fields["note"] = *note;
    if (const auto billable = call.args.optional<bool>("billable")) fields["billable"] = *billable;
    const auto done = tracking::addEntry(s.ctx, fields, s.language);
    return answer("entry", done.value, done.notice);
  });
  add("entry_update", [](CoreScope& s, const Call& call) {
    const auto changes = objectArg(call, "changes", entryChangesSchema());
    const auto done = tracking::updateEntry(s.ctx, entryId(call), changes, s.language);
    return answer("entry", done.value, done.notice);
  });
  add("entry_delete", [](CoreScope& s, const Call& call) {
    const auto done = tracking::deleteEntry(s.ctx, entryId(call));
    return answer("entry", done.value, done.notice);
  });
  add("entries_delete", [](CoreScope& s, const Call& call) {
    const auto ids = call.args.get<std::vector<std::string>>("entryIds");
    const auto done = tracking::batchDeleteEntries(s.ctx, ids);
    // Lists the ids of the entries actually deleted, taken from the changed copies. `skipped` is
    // passed through as the operation reports it.
    return Json{{"deleted", idList(done.value.changed)},
                {"skipped", done.value.skipped},
                {"notice", noticeJson(done.notice)}};
  });
  add("entries_update", [](CoreScope& s, const Call& call) {
    const auto ids = call.args.get<std::vector<std::string>>("entryIds");
    const auto patch = objectArg(call, "patch", batchPatchSchema());
    const auto done = tracking::batchUpdateEntries(s.ctx, ids, patch);
    return Json{{"updated", idList(done.value.changed)},
                {"skipped", done.value.skipped},
                {"notice", done.notice.key.empty() ? Json() : noticeJson(done.notice)}};
  });
  add("entry_clear_orphan_flag", [](CoreScope& s, const Call& call) {
    const auto done = tracking::clearOrphanInvoiceFlag(s.ctx, entryId(call));
    return answer("entry", done.value, done.notice);
  });
  add("tracking_view", trackingView);
}

// Builds the notice key under blockedArea.notices; for example, areaNotice("created") gives
// blockedArea.notices.created.
masterdata::Notice areaNotice(const char* which) {
  return {std::string("blockedArea.notices.") + which};
}

// These operations take only the tracker, not the whole context. Those that create or reshape an
// area also get the current time, while the two deletions do not.
void addBlockedAreaCommands(const AddCoreCommand& add) {
  add("blocked_areas_list", blockedAreasList);
  add("blocked_area_add", [](CoreScope& s, const Call& call) {
    const auto area =
        tracking::addBlockedArea(s.ctx.tracker, objectArg(call, "area", areaSchema()), s.ctx.now());
    return answer("area", area, areaNotice("created"));
  });
  add("blocked_area_update", [](CoreScope& s, const Call& call) {
    const auto changes = objectArg(call, "changes", areaChangesSchema());
    const auto area =
        tracking::updateBlockedArea(s.ctx.tracker, areaId(call), changes, s.ctx.now());
    return answer("area", area, areaNotice("saved"));
  });
  add("blocked_area_lock", [](CoreScope& s, const Call& call) {
    const bool locked = call.args.get<bool>("locked");
    const auto area =
        tracking::setBlockedAreaLocked(s.ctx.tracker, areaId(call), locked, s.ctx.now());
    // The notice follows the requested state: locked true gives blockedArea.notices.locked, and
    // false gives blockedArea.notices.unlocked.
    return answer("area", area, areaNotice(locked ? "locked" : "unlocked"));
  });
  add("blocked_area_delete", [](CoreScope& s, const Call& call) {
    tracking::deleteBlockedArea(s.ctx.tracker, areaId(call));
    return Json{{"notice", noticeJson(areaNotice("deleted"))}};
  });
  add("blocked_occurrence_change", [](CoreScope& s, const Call& call) {
    const auto area = tracking::changeBlockedOccurrence(s.ctx.tracker, areaId(call),
                                                        call.args.get<std::string>("date"),
                                                        occurrenceTime(call), s.ctx.now());
    return answer("area", area, areaNotice("saved"));
  });
  add("blocked_occurrence_delete", [](CoreScope& s, const Call& call) {
    tracking::deleteBlockedOccurrence(s.ctx.tracker, areaId(call),
                                      call.args.get<std::string>("date"));
    return Json{{"notice", noticeJson(areaNotice("deleted"))}};
  });
  add("blocked_series_move", [](CoreScope& s, const Call& call) {
    const auto area =
        tracking::moveBlockedSeries(s.ctx.tracker, areaId(call), call.args.get<std::string>("date"),
                                    occurrenceTime(call), s.ctx.now());
    return answer("area", area, areaNotice("saved"));
  });
}

}  // namespace

void registerTrackingCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                              plugins::HookBus& hooks, Clock now) {
  // The clock is moved into the adder, which then registers all three groups' commands with the
  // same sessions, hooks and clock.
  const auto add = coreCommandAdder(dispatcher, sessions, hooks, std::move(now));
  addTimerCommands(add);
  addEntryCommands(add);
  addBlockedAreaCommands(add);
}

}  // namespace tikra::commands
