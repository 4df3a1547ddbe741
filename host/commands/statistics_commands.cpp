/*
 * Registers two read-only commands through coreCommandAdder. statistics_view parses the entry
 * filter, builds timesheet rows from the state and hands them to tracking::statistics;
 * projects_budget_status asks getProjectBudgetStatuses about a list of ids. Both read the time
 * from scope.ctx.now() before entering tracker.read, and the remaining helpers copy core structs
 * into JSON member by member.
 */
#include "host/commands/statistics_commands.h"

#include "core/tracking/budget_status.h"
#include "core/tracking/statistics.h"
#include "host/commands/entry_filter_arg.h"
#include "host/commands/tracking_json.h"

namespace tikra::commands {

using bridge::Call;
using bridge::Json;

namespace {

// Must agree with the "at most 50 ids" text in budgetStatuses; changing one means changing the
// other.
constexpr std::size_t kMostBudgetIds = 50;

// One object per group, in the order the core produced them; share is copied as given, not
// recomputed.
Json groupsJson(const std::vector<tracking::TopGroup>& groups) {
  Json list = Json::array();
  for (const auto& group : groups) {
    list.push_back(
        {{"key", group.key}, {"name", group.name}, {"value", group.value}, {"share", group.share}});
  }
  return list;
}

Json trendJson(const std::vector<tracking::TrendBucket>& trend) {
  Json list = Json::array();
  for (const auto& bucket : trend) {
    list.push_back({{"start", bucket.start},
                    {"end", bucket.end},
                    {"label", bucket.label},
                    {"trackedMs", bucket.trackedMs},
                    {"openMs", bucket.openMs},
                    {"invoicedMs", bucket.invoicedMs},
                    {"revenue", bucket.revenue}});
  }
  return list;
}

Json statisticsJson(const tracking::Statistics& s) {
  const auto& f = s.figures;
  const auto& w = s.warnings;
  // activityFilter reports s.activity.effective, the filter the core settled on, rather than
  // echoing the request.
  return {{"workspaceHasData", s.workspaceHasData},
          {"activityFilter", s.activity.effective},
          {"activityChoices", activityChoicesJson(s.activity.choices)},
          {"figures",
           {{"trackedMs", f.trackedMs},
            {"openMs", f.openMs},
            {"notBillableMs", f.notBillableMs},
            {"invoicedMs", f.invoicedMs},
            {"openValue", f.openValue},
            {"invoicedNet", f.invoicedNet},
            {"rowCount", f.rowCount},
            {"invoiceCount", f.invoiceCount}}},
          {"projectsByTime", groupsJson(s.projectsByTime)},
          {"projectsByOpenValue", groupsJson(s.projectsByOpenValue)},
          {"customersByTime", groupsJson(s.customersByTime)},
          {"activitiesByTime", groupsJson(s.activitiesByTime)},
          {"customersByRevenue", groupsJson(s.customersByRevenue)},
          {"warnings",
           {{"withoutRate", w.withoutRate},
            {"withoutCustomer", w.withoutCustomer},
            {"openBillable", w.openBillable},
            {"openBillableValue", w.openBillableValue}}},
          {"bucketSize", tracking::toString(s.bucketSize)},
          {"trend", trendJson(s.trend)}};
}

Json budgetJson(const std::optional<tracking::BudgetStatus>& status) {
  // An empty optional becomes JSON null; enums are sent as their toString names.
  if (!status) return nullptr;
  return {{"unit", model::toString(status->unit)},
          {"period", model::toString(status->period)},
          {"amount", status->amount},
          {"consumed", status->consumed},
          {"remaining", status->remaining},
          {"ratio", status->ratio},
          {"pct", status->pct},
          {"fillPct", status->fillPct},
          {"status", tracking::toString(status->status)},
          {"needsRate", status->needsRate}};
}

Json statisticsView(CoreScope& scope, const Call& call) {
  const auto filter = entryFilterArg(call, EntryFilterKind::Statistics);
  // now is read once, before the read, so every figure and trend bucket is computed against the
  // same instant.
  const auto now = scope.ctx.now();
  return scope.ctx.tracker.read([&](const model::State& state) {
    // TimesheetRows are built afresh from the state on each call, in the scope's language, and
    // passed to statistics.
    const tracking::TimesheetRows rows(state, scope.language);
    return statisticsJson(tracking::statistics(state, rows, filter, now, scope.language));
  });
}

Json budgetStatuses(CoreScope& scope, const Call& call) {
  const auto ids = call.args.get<std::vector<std::string>>("ids");
  // The limit is checked before the state is read, so an oversized list costs no work.
  if (ids.size() > kMostBudgetIds) throw invalidArgument(call, "ids", "at most 50 ids");
  const auto now = scope.ctx.now();
  return scope.ctx.tracker.read([&](const model::State& state) {
    const auto statuses = tracking::getProjectBudgetStatuses(state, ids, now);
    Json list = Json::array();
    // statuses is indexed by position in ids, so the loop needs exactly one status per id in the
    // same order; a repeated id yields a repeated row.
    for (std::size_t i = 0; i < ids.size(); ++i) {
      list.push_back({{"projectId", ids[i]}, {"status", budgetJson(statuses[i])}});
    }
    return Json{{"statuses", std::move(list)}};
  });
}

}  // namespace

void registerStatisticsCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                                plugins::HookBus& hooks, Clock now) {
  const auto add = coreCommandAdder(dispatcher, sessions, hooks, now);
  add("statistics_view", statisticsView);
  add("projects_budget_status", budgetStatuses);
}

}  // namespace tikra::commands
