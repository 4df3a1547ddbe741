// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  budgetToForm,
  formToBudget,
  moneyBudgetNeedsRate,
} from "../src/projects/budget_form";
import {
  decimalMark,
  decimalText,
  parseDecimal,
} from "../src/projects/decimal_input";
import { dropIndex, stepIndex } from "../src/projects/reorder";

describe("parseDecimal", () => {
  it.each([
    ["", null],
    ["   ", null],
    ["0", 0],
    ["85", 85],
    [" 12,5 ", 12.5],
    ["12.75", 12.75],
    ["1.234,5", "invalid"],
    ["-3", "invalid"],
    ["1e3", "invalid"],
    ["12,", "invalid"],
    [",5", "invalid"],
    ["abc", "invalid"],
  ])("reads %j as %j", (text, expected) => {
    expect(parseDecimal(text)).toBe(expected);
  });

  it.each([
    ["en", "."],
    ["de", ","],
    ["nl", ","],
  ] as const)("shows %s numbers with %j and reads them back", (lang, mark) => {
    expect(decimalMark(lang)).toBe(mark);
    expect(parseDecimal(decimalText(42.5, mark))).toBe(42.5);
  });
});

describe("budget form", () => {
  it("shows no budget as an empty amount with the first choices", () => {
    expect(budgetToForm(null, ",")).toEqual({
      amount: "",
      unit: "hours",
      period: "total",
    });
  });

  it("round-trips a stored budget through the form", () => {
    const budget = {
      amount: 1500.5,
      unit: "money",
      period: "monthly",
    } as const;
    const form = budgetToForm(budget, ",");
    expect(form.amount).toBe("1500,5");
    expect(formToBudget(form)).toEqual(budget);
  });

  it.each([
    ["", null],
    ["0", null],
    ["0,0", null],
    ["-5", "invalid"],
    ["x", "invalid"],
    ["40", { amount: 40, unit: "hours", period: "total" }],
  ])("turns the amount %j into %j", (amount, expected) => {
    expect(formToBudget({ amount, unit: "hours", period: "total" })).toEqual(
      expected,
    );
  });

  const money = { amount: 1000, unit: "money", period: "total" } as const;
  it.each([
    ["money without a rate", money, null, true],
    ["money with a rate of 0", money, 0, true],
    ["money with an unreadable rate", money, "invalid", true],
    ["money with a rate", money, 80, false],
    ["hours without a rate", { ...money, unit: "hours" }, null, false],
    ["no budget", null, null, false],
    ["an unreadable budget", "invalid", null, false],
  ] as const)("%s: warns %j", (_, budget, rate, expected) => {
    expect(moneyBudgetNeedsRate(budget, rate)).toBe(expected);
  });
});

// The core removes the project first and then inserts it at the index, so the expected index is
// where the project stands in the list afterwards.
describe("reorder", () => {
  const order = ["a", "b", "x", "c", "d"]; // x is archived
  const visible = ["a", "b", "c", "d"];

  function apply(list: readonly string[], id: string, index: number) {
    const rest = list.filter((other) => other !== id);
    rest.splice(index, 0, id);
    return rest;
  }

  it.each([
    ["b", -1, ["b", "a", "x", "c", "d"]],
    ["b", 1, ["a", "x", "c", "b", "d"]],
    ["c", -1, ["a", "c", "b", "x", "d"]],
    ["d", -1, ["a", "b", "x", "d", "c"]],
  ] as const)(
    "moves %s by %i past its visible neighbour",
    (id, step, after) => {
      const index = stepIndex(order, visible, id, step);
      expect(index).not.toBeNull();
      expect(apply(order, id, index!)).toEqual(after);
    },
  );

  it.each([
    ["a", -1],
    ["d", 1],
    ["x", 1],
  ] as const)("refuses to move %s by %i", (id, step) => {
    expect(stepIndex(order, visible, id, step)).toBeNull();
  });

  it.each([
    ["d", "a", false, ["d", "a", "b", "x", "c"]],
    ["a", "d", true, ["b", "x", "c", "d", "a"]],
    ["a", "c", false, ["b", "x", "a", "c", "d"]],
    ["d", "b", true, ["a", "b", "d", "x", "c"]],
  ] as const)(
    "drops %s next to %s (after: %s)",
    (id, target, after, result) => {
      const index = dropIndex(order, id, target, after);
      expect(index).not.toBeNull();
      expect(apply(order, id, index!)).toEqual(result);
    },
  );

  it.each([
    ["a", "a", false],
    ["a", "b", false],
    ["b", "a", true],
    ["a", "missing", true],
    ["missing", "a", true],
  ] as const)(
    "drops %s on %s (after: %s) without a move",
    (id, target, after) => {
      expect(dropIndex(order, id, target, after)).toBeNull();
    },
  );
});
