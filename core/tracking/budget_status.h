// How much of a project's budget its tracked time has used. Every entry of the project counts
// (invoiced, not billable or not), for a monthly budget only those starting in the local calendar
// month of `now`; a negative duration counts as none.
//   consumed   hours, or hours × the project's rate for a money budget
//   remaining  amount − consumed (negative when over)
//   ratio      consumed / amount; pct its percentage rounded, fillPct the same clamped to 0–100
//   status     ok below 75 %, warn up to 100 % inclusive, over beyond
//   needsRate  a money budget on a project without a rate above 0 (it can never be consumed)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/state.h"

namespace tikra::tracking {

enum class BudgetLevel { Ok, Warn, Over };
std::string_view toString(BudgetLevel level);

struct BudgetStatus {
  model::BudgetUnit unit = model::BudgetUnit::Hours;
  model::BudgetPeriod period = model::BudgetPeriod::Total;
  double amount = 0;
  double consumed = 0;
  double remaining = 0;
  double ratio = 0;
  double pct = 0;
  double fillPct = 0;
  BudgetLevel status = BudgetLevel::Ok;
  bool needsRate = false;
};

// nullopt for a project without a budget. `entries` may hold other projects' entries too.
std::optional<BudgetStatus> budgetStatus(const model::Project& project,
                                         const std::vector<model::Entry>& entries, model::Ms now);

// The status of the project with `projectId` in `state`; nullopt when there is no such project
// or it has no budget.
std::optional<BudgetStatus> getProjectBudgetStatus(const model::State& state,
                                                   std::string_view projectId, model::Ms now);

// The same for several projects, in the order of `projectIds`, reading the entries once.
std::vector<std::optional<BudgetStatus>> getProjectBudgetStatuses(
    const model::State& state, const std::vector<std::string>& projectIds, model::Ms now);

}  // namespace tikra::tracking
