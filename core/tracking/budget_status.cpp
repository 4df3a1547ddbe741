#include "core/tracking/budget_status.h"

#include <algorithm>

#include "core/tracking/period.h"
#include "core/tracking/timesheet_row.h"
#include "core/util/js.h"

namespace tikra::tracking {
namespace {

constexpr double kWarnRatio = 0.75;

model::Ms consumedMs(const model::Project& project, const std::vector<model::Entry>& entries,
                     const std::optional<TimeSpan>& span) {
  model::Ms total = 0;
  for (const auto& entry : entries) {
    if (entry.projectId != project.id) continue;
    if (span && !span->contains(entry.startTime)) continue;
    total += std::max<model::Ms>(0, entry.durationMs);
  }
  return total;
}

BudgetLevel levelOf(double ratio) {
  if (ratio < kWarnRatio) return BudgetLevel::Ok;
  return ratio <= 1 ? BudgetLevel::Warn : BudgetLevel::Over;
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
  return "ok";
}

std::optional<BudgetStatus> budgetStatus(const model::Project& project,
                                         const std::vector<model::Entry>& entries, model::Ms now) {
  if (!project.budget) return std::nullopt;
  const auto& budget = *project.budget;
  const bool monthly = budget.period == model::BudgetPeriod::Monthly;
  const auto span = monthly ? periodSpan(Period::Month, now) : std::nullopt;
  const double hours = static_cast<double>(consumedMs(project, entries, span)) / kMsPerHour;
  const double rate = std::max(0.0, project.hourlyRate);
  const bool money = budget.unit == model::BudgetUnit::Money;

  BudgetStatus status;
  status.unit = budget.unit;
  status.period = budget.period;
  status.amount = budget.amount;
  status.consumed = money ? hours * rate : hours;
  status.remaining = status.amount - status.consumed;
  status.ratio = status.amount > 0 ? status.consumed / status.amount : 0;
  status.pct = js::round(status.ratio * 100);
  status.fillPct = std::clamp(status.ratio * 100, 0.0, 100.0);
  status.status = levelOf(status.ratio);
  status.needsRate = money && !(rate > 0);
  return status;
}

std::optional<BudgetStatus> getProjectBudgetStatus(const model::State& state,
                                                   std::string_view projectId, model::Ms now) {
  const auto project = std::find_if(state.projects.begin(), state.projects.end(),
                                    [&](const model::Project& p) { return p.id == projectId; });
  if (project == state.projects.end()) return std::nullopt;
  return budgetStatus(*project, state.entries, now);
}

}  // namespace tikra::tracking
