// A project's budget as the edit form holds it and back. The amount is free text so that the
// form can say what is wrong; an empty amount means "no budget".
import type { Budget } from "../bridge/masterdata_api";
import { decimalText, parseDecimal } from "./decimal_input";

export interface BudgetForm {
  amount: string;
  unit: Budget["unit"];
  period: Budget["period"];
}

export function budgetToForm(
  budget: Budget | null,
  decimalMark: string,
): BudgetForm {
  return {
    amount: decimalText(budget?.amount ?? null, decimalMark),
    unit: budget?.unit ?? "hours",
    period: budget?.period ?? "total",
  };
}

// The budget to store, null for none (an empty amount or 0), or "invalid" when the amount is not
// a number of 0 or more.
export function formToBudget(form: BudgetForm): Budget | null | "invalid" {
  const amount = parseDecimal(form.amount);
  if (amount === null || amount === 0) return null;
  if (amount === "invalid") return "invalid";
  return { amount, unit: form.unit, period: form.period };
}

// A money budget can never be used up without an hourly rate to price the hours.
export function moneyBudgetNeedsRate(
  budget: Budget | null | "invalid",
  rate: number | null | "invalid",
): boolean {
  return (
    typeof budget === "object" &&
    budget !== null &&
    budget.unit === "money" &&
    !(typeof rate === "number" && rate > 0)
  );
}
