/*
 * Serves the timesheet list to the page in bounded slices, returns the ids a range selection
 * covers, and offers the list as a CSV download. Each command parses its filter and other
 * arguments first and reads the clock once. It then builds TimesheetRows and the filtered
 * TimesheetView inside one tracker.read callback, so counts, windows and exported rows come from
 * the same state and the same instant. Rows are turned into JSON only for the indexes a window or
 * range asks for.
 */
#include "host/commands/timesheet_commands.h"

#include <algorithm>

#include "core/tracking/timesheet_csv.h"
#include "core/tracking/timesheet_view.h"
#include "host/commands/entry_filter_arg.h"
#include "host/commands/tracking_json.h"

namespace tikra::commands {

using bridge::Call;
using bridge::Json;

namespace {

constexpr std::size_t kMostWindows = 4;
constexpr std::size_t kMostRowsPerWindow = 500;

tracking::TimesheetFilter filterArg(const Call& call) {
  return entryFilterArg(call, EntryFilterKind::Timesheet);
}

struct Window {
  std::size_t offset = 0;
  std::size_t limit = 0;
};

// The array's size is checked before any element is read, and each window's limit is checked as
// soon as it is parsed. A fifth window or a limit of 501 therefore rejects the whole call. Each
// element is read through its own bridge::Args carrying the command's name.
std::vector<Window> windowsArg(const Call& call) {
  const auto list = call.args.get<Json>("windows");
  if (!list.is_array() || list.size() > kMostWindows) {
    throw invalidArgument(call, "windows", "expected an array of at most 4 windows");
  }
  std::vector<Window> windows;
  for (const auto& item : list) {
    const bridge::Args window(call.args.command(), item);
    windows.push_back({window.get<std::uint32_t>("offset"), window.get<std::uint32_t>("limit")});
    if (windows.back().limit > kMostRowsPerWindow) {
      throw invalidArgument(call, "windows", "a window holds at most 500 rows");
    }
  }
  return windows;
}

// Where the entry has no activity, activityArchived is false and activityBillable is true.
// Customer and activity ids, the customer's name and activityHourlyRate become null where missing.
Json rowJson(const tracking::TimesheetRow& row) {
  const auto& entry = *row.entry;
  const auto* activity = row.activity;
  return {{"entryId", entry.id},
          {"projectId", entry.projectId},
          {"startTime", entry.startTime},
          {"durationMs", entry.durationMs},
          {"note", entry.note},
          {"billable", entry.billable},
          {"invoiced", entry.invoiced},
          {"invoiceId", idOrNull(entry.invoiceId)},
          {"projectName", row.projectName},
          {"customerId", row.customer ? Json(row.customer->id) : Json()},
          {"customerName", row.customer ? Json(row.customer->name) : Json()},
          {"activityId", activity ? Json(activity->id) : Json()},
          {"activityName", row.activityName},
          {"activityArchived", activity && activity->archived},
          {"activityBillable", !activity || activity->billable},
          {"activityHourlyRate",
           activity && activity->hourlyRate ? Json(*activity->hourlyRate) : Json()},
          {"hourlyRate", row.hourlyRate},
          {"estimatedNetValue", row.estimatedNetValue},
          {"hasBillingSetup", row.hasBillingSetup}};
}

// Both ends are clamped to the list size, so a window past the end yields no rows rather than
// failing, while `offset` echoes the request. With 1000 entries, offset 990 and limit 500 give
// begin 990, end 1000 and ten rows. Offset 2000 gives begin = end = 1000 and no rows.
Json windowJson(const tracking::TimesheetRows& rows, const tracking::TimesheetView& view,
                const Window& window) {
  Json list = Json::array();
  const auto begin = std::min(window.offset, view.entries.size());
  const auto end = std::min(begin + window.limit, view.entries.size());
  for (auto i = begin; i < end; ++i) list.push_back(rowJson(rows.row(*view.entries[i])));
  return {{"offset", window.offset}, {"rows", std::move(list)}};
}

Json timesheetView(CoreScope& scope, const Call& call) {
  const auto filter = filterArg(call);
  const auto windows = windowsArg(call);
  const auto now = scope.ctx.now();
  return scope.ctx.tracker.read([&](const model::State& state) {
    const tracking::TimesheetRows rows(state, scope.language);
    const auto view = tracking::timesheetView(state, rows, filter, now, scope.language);
    Json parts = Json::array();
    for (const auto& window : windows) parts.push_back(windowJson(rows, view, window));
    return Json{{"count", view.entries.size()},
                {"totalMs", view.totalMs},
                {"selectable", view.selectable},
                {"activityFilter", view.activityFilter},
                {"activityChoices", activityChoicesJson(view.activityChoices)},
                {"windows", std::move(parts)}};
  });
}

// Linear search over the filtered list. An id that the filter excludes, or that does not exist,
// gives nullopt.
std::optional<std::size_t> placeOf(const tracking::TimesheetView& view, const std::string& id) {
  const auto found = std::find_if(view.entries.begin(), view.entries.end(),
                                  [&](const model::Entry* entry) { return entry->id == id; });
  if (found == view.entries.end()) return std::nullopt;
  return static_cast<std::size_t>(found - view.entries.begin());
}

Json timesheetRange(CoreScope& scope, const Call& call) {
  const auto filter = filterArg(call);
  const auto fromId = call.args.optional<std::string>("fromId");
  const auto toId = call.args.optional<std::string>("toId");
  // The error names toId whichever of the two is missing.
  if (fromId.has_value() != toId.has_value()) {
    throw invalidArgument(call, "toId", "give both ids or neither");
  }
  const auto now = scope.ctx.now();
  return scope.ctx.tracker.read([&](const model::State& state) {
    const tracking::TimesheetRows rows(state, scope.language);
    const auto view = tracking::timesheetView(state, rows, filter, now, scope.language);
    Json list = Json::array();
    std::size_t begin = 0;
    std::size_t end = view.entries.size();
    if (fromId) {
      const auto from = placeOf(view, *fromId);
      const auto to = placeOf(view, *toId);
      if (!from || !to) return Json{{"rows", std::move(list)}};
      // The two ids may come in either order. With from at index 7 and to at index 3, begin is 3
      // and end is 8, covering indexes 3 through 7.
      begin = std::min(*from, *to);
      end = std::max(*from, *to) + 1;
    }
    for (auto i = begin; i < end; ++i) {
      // Invoiced rows inside the span are skipped, so the answer holds only selectable rows.
      const auto* entry = view.entries[i];
      if (!entry->invoiced) list.push_back({{"id", entry->id}, {"projectId", entry->projectId}});
    }
    return Json{{"rows", std::move(list)}};
  });
}

}  // namespace

void registerTimesheetCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                               plugins::HookBus& hooks, host::Downloads downloads, Clock now) {
  const auto add = coreCommandAdder(dispatcher, sessions, hooks, now);
  add("timesheet_view", timesheetView);
  add("timesheet_range", timesheetRange);
  add("timesheet_export_csv", [downloads](CoreScope& scope, const Call& call) {
    const auto filter = filterArg(call);
    // The same instant filters the list and dates the file name, so the two always agree.
    const auto at = scope.ctx.now();
    auto file = scope.ctx.tracker.read([&](const model::State& state) {
      const tracking::TimesheetRows rows(state, scope.language);
      const auto view = tracking::timesheetView(state, rows, filter, at, scope.language);
      return host::OfferedFile{tracking::timesheetCsvName(at), std::string(tracking::kCsvMediaType),
                               tracking::timesheetCsv(state, rows, view.entries, scope.language)};
    });
    return downloads.offer(file);
  });
}

}  // namespace tikra::commands
