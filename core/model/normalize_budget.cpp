/*
 * Reads a budget only when its amount is a finite number above zero; otherwise there is no budget
 * at all.
 */
#include "core/model/normalize_parts.h"
#include "core/model/read_fields.h"

namespace tikra::model {
namespace detail {

std::optional<Budget> readBudget(const Json* value) {
  if (value == nullptr || !value->is_object()) return std::nullopt;
  const auto member = [&](const char* key) -> const Json* {
    const auto it = value->find(key);
    return it == value->end() ? nullptr : &*it;
  };
  const auto amount = finiteNumber(member("amount"));
  if (!amount || *amount <= 0) return std::nullopt;
  Budget budget;
  budget.amount = *amount;
  // Unit and period are read with Hours and Total as their defaults.
  budget.unit = readEnum(member("unit"), parseBudgetUnit, BudgetUnit::Hours);
  budget.period = readEnum(member("period"), parseBudgetPeriod, BudgetPeriod::Total);
  return budget;
}

}  // namespace detail

std::optional<Budget> normalizeBudget(const Json* value) {
  return detail::readBudget(value);
}

}  // namespace tikra::model
