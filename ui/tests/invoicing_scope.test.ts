// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  entryFilter,
  scopeLapsed,
  type ScopeState,
} from "../src/invoicing/invoice_scope";

const state = (over: Partial<ScopeState>): ScopeState => ({
  projectId: "p",
  entryIds: null,
  tagFiltered: null,
  ...over,
});

describe("the entries an invoice takes", () => {
  it.each([
    ["every open entry without scope or tag filter", {}, undefined],
    ["the selection", { entryIds: ["a", "b"] }, ["a", "b"]],
    [
      "what the tag filter lets through",
      { tagFiltered: ["b", "c"] },
      ["b", "c"],
    ],
    [
      "the selected entries the tag filter lets through",
      { entryIds: ["a", "b"], tagFiltered: ["b", "c"] },
      ["b"],
    ],
    ["nothing when a filter lets nothing through", { tagFiltered: [] }, []],
  ])("%s", (_, over, expected) => {
    expect(entryFilter(state(over))).toEqual(expected);
  });
});

describe("when the selection scope lapses", () => {
  const open = { billable: 2, nonBillable: 1 };
  const none = { billable: 0, nonBillable: 0 };
  it.each([
    ["never without a scope", {}, "q", none, false],
    ["not while its entries are open", { entryIds: ["a"] }, "p", open, false],
    ["not before the counts are known", { entryIds: ["a"] }, "p", null, false],
    ["when another project is selected", { entryIds: ["a"] }, "q", open, true],
    ["when no project is selected", { entryIds: ["a"] }, null, open, true],
    ["when none of its entries is open", { entryIds: ["a"] }, "p", none, true],
    [
      "not when a tag filter hides its entries",
      { entryIds: ["a"], tagFiltered: ["z"] },
      "p",
      none,
      false,
    ],
  ])("%s", (_, over, selected, counts, lapsed) => {
    expect(scopeLapsed(state(over), selected, counts)).toBe(lapsed);
  });
});
