/*
 * Builds BudgetStatus values from tallies. Each requested project with a budget gets a Tally with
 * its month span, or with no span for a total budget. count adds each matching entry's
 * non-negative duration in one pass over the entries, and statusOf turns the summed milliseconds
 * into the figures. The single-project calls take the same path with one tally.
 */
#include "core/tracking/budget_status.h"

#include <algorithm>

#include "core/tracking/period.h"
#include "core/tracking/timesheet_row.h"
#include "core/util/js.h"

namespace tikra::tracking {
namespace {

constexpr double kWarnRatio = 0.75;

// A project whose budget is asked for, and the time its entries have used of it so far.
struct Tally {
  // Points into the caller's project list, so a tally is valid only while that list is unchanged.
  const model::Project* project = nullptr;
  std::optional<TimeSpan> span;  // only entries starting in it count; none for a total budget
  model::Ms ms = 0;
};

Tally tallyOf(const model::Project& project, model::Ms now) {
  const bool monthly = project.budget->period == model::BudgetPeriod::Monthly;
  return {&project, monthly ? periodSpan(Period::Month, now) : std::nullopt, 0};
}

// One pass over the entries for every tally: a large workspace's entries do not fit the cache,
// so reading them once per project would cost a pass each.
void count(std::vector<Tally>& tallies, const std::vector<model::Entry>& entries) {
  for (const auto& entry : entries) {
    for (auto& tally : tallies) {
      // A project id listed twice has two tallies, and each of them counts the entry.
      if (entry.projectId != tally.project->id) continue;
      if (!tally.span || tally.span->contains(entry.startTime)) {
        tally.ms += std::max<model::Ms>(0, entry.durationMs);
      }
    }
  }
}

// A ratio of 0.74 gives Ok, 0.75 and exactly 1.0 give Warn, and 1.01 gives Over.
BudgetLevel levelOf(double ratio) {
  if (ratio < kWarnRatio) return BudgetLevel::Ok;
  return ratio <= 1 ? BudgetLevel::Warn : BudgetLevel::Over;
}

BudgetStatus statusOf(const Tally& tally) {
  const auto& project = *tally.project;
  const auto& budget = *project.budget;
  const double hours = static_cast<double>(tally.ms) / kMsPerHour;
  // A negative rate counts as 0, which also makes needsRate true below.
  const double rate = std::max(0.0, project.hourlyRate);
  const bool money = budget.unit == model::BudgetUnit::Money;

  BudgetStatus status;
  status.unit = budget.unit;
  status.period = budget.period;
  status.amount = budget.amount;
  // Example: 30 h on a money budget of 4000 at rate 80 gives consumed 2400, remaining 1600, ratio
  // 0.6, pct 60 and Ok.
  status.consumed = money ? hours * rate : hours;
  status.remaining = status.amount - status.consumed;
  // An amount of 0 or below gives ratio 0 instead of a division by it, so such a budget reads Ok
  // at 0 %.
  status.ratio = status.amount > 0 ? status.consumed / status.amount : 0;
  status.pct = js::round(status.ratio * 100);
  // A ratio of 1.3 gives pct 130 but fillPct 100.
  status.fillPct = std::clamp(status.ratio * 100, 0.0, 100.0);
  status.status = levelOf(status.ratio);
  status.needsRate = money && !(rate > 0);
  return status;
}

}  // namespace

std::string_view toString(BudgetLevel level) {
  switch (level) {
    case BudgetLevel::Ok:
      return "ok";
    case BudgetLevel::Warn:
      return "warn";
    case BudgetLevel::Over:
      return "over";
  }
  // Reached only for a value outside the three enumerators.
  return "ok";
}

std::optional<BudgetStatus> budgetStatus(const model::Project& project,
                                         const std::vector<model::Entry>& entries, model::Ms now) {
  if (!project.budget) return std::nullopt;
  std::vector<Tally> tallies{tallyOf(project, now)};
  count(tallies, entries);
  return statusOf(tallies.front());
}

std::optional<BudgetStatus> getProjectBudgetStatus(const model::State& state,
                                                   std::string_view projectId, model::Ms now) {
  // One id always yields exactly one slot, so front() exists.
  return getProjectBudgetStatuses(state, {std::string(projectId)}, now).front();
}

std::vector<std::optional<BudgetStatus>> getProjectBudgetStatuses(
    const model::State& state, const std::vector<std::string>& projectIds, model::Ms now) {
  std::vector<Tally> tallies;
  // One slot per requested id, in order: the tally's index, or nullopt for an unknown project or
  // one without a budget.
  std::vector<std::optional<std::size_t>> tallyOfId;
  for (const auto& id : projectIds) {
    const auto project = std::find_if(state.projects.begin(), state.projects.end(),
                                      [&](const model::Project& p) { return p.id == id; });
    if (project == state.projects.end() || !project->budget) {
      tallyOfId.push_back(std::nullopt);
      continue;
    }
    tallyOfId.push_back(tallies.size());
    tallies.push_back(tallyOf(*project, now));
  }
  // With no tallies the entries are not read at all.
  if (!tallies.empty()) count(tallies, state.entries);
  std::vector<std::optional<BudgetStatus>> statuses;
  for (const auto& index : tallyOfId) {
    statuses.push_back(index ? std::optional(statusOf(tallies[*index])) : std::nullopt);
  }
  return statuses;
}

}  // namespace tikra::tracking
