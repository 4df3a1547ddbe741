// Which projects of the sidebar show their budget bar, and the bar's text. Asking for every
// project's budget would read every entry once per project, so only the first rows of the list
// carry one, and further down only the selected project and the one being edited.
import type { Project } from "../bridge/masterdata_api";
import type { BudgetStatus } from "../bridge/statistics_api";
import { t } from "../i18n";
import { formatMoney, formatNumber } from "../i18n/format";

export const BUDGET_ROWS = 5;

// Ids of the projects whose bar shows, each once and only with a budget.
export function budgetProjectIds(
  list: readonly Project[],
  selectedId: string | null,
  editingId: string | null,
): string[] {
  const wanted = new Set(list.slice(0, BUDGET_ROWS).map((p) => p.id));
  if (selectedId !== null) wanted.add(selectedId);
  if (editingId !== null) wanted.add(editingId);
  return list
    .filter((project) => project.budget !== null && wanted.has(project.id))
    .map((project) => project.id);
}

// "{used} / {total} h ({pct}%)" in hours with at most two decimals, or the same in the
// currency without the unit for a money budget.
export function budgetText(status: BudgetStatus, currency: string): string {
  const money = status.unit === "money";
  const amount = (value: number) =>
    money ? formatMoney(value, currency) : formatNumber(value);
  return t(money ? "projects.budgetMoney" : "projects.budgetHours", {
    used: amount(status.consumed),
    total: amount(status.amount),
    pct: status.pct,
  });
}
