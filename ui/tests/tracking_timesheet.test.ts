import { describe, expect, it } from "vitest";
import {
  addRange,
  selectAllOrNone,
  type Selection,
} from "../src/tracking/selection";
import {
  applyEnabled,
  batchActivities,
  batchPatch,
  columnSlices,
  columnsFor,
  emptyBatch,
  initialFilter,
  keptActivity,
  neededRows,
  type BatchFields,
} from "../src/tracking/timesheet";
import { invoiceHandOver } from "../src/tracking/invoice_handover";

function selected(ids: string[], anchor: string | null = null): Selection {
  return { ids: new Set(ids), anchor, quietUntil: 0 };
}

describe("the timesheet's filter", () => {
  it("opens on this month with a custom period from the first to today", () => {
    const filter = initialFilter(new Date(2024, 2, 17, 23, 30).getTime());
    expect(filter).toEqual({
      period: "month",
      from: "2024-03-01",
      to: "2024-03-17",
      project: "all",
      customer: "all",
      activity: "all",
      status: "all",
      search: "",
    });
  });
});

describe("the batch bar", () => {
  const fields = (changes: Partial<BatchFields>) => ({
    ...emptyBatch,
    ...changes,
  });

  it.each([
    ["nothing chosen", fields({}), null],
    ["billable yes", fields({ billable: "yes" }), { billable: true }],
    ["billable no is false", fields({ billable: "no" }), { billable: false }],
    ["no activity", fields({ activity: "none" }), { activityId: null }],
    ["an activity", fields({ activity: "a1" }), { activityId: "a1" }],
    [
      "a project alone (the host clears the activity)",
      fields({ project: "p2" }),
      { projectId: "p2" },
    ],
    [
      "everything",
      fields({ project: "p2", activity: "a2", billable: "no" }),
      { projectId: "p2", activityId: "a2", billable: false },
    ],
  ])("%s", (_rule, given, patch) => {
    expect(batchPatch(given)).toEqual(patch);
    expect(applyEnabled(3, given)).toBe(patch !== null);
    expect(applyEnabled(0, given)).toBe(false);
  });

  const activities = [
    { id: "shared", projectId: null, archived: false },
    { id: "sharedOld", projectId: null, archived: true },
    { id: "own", projectId: "p1", archived: false },
    { id: "ownOld", projectId: "p1", archived: true },
    { id: "other", projectId: "p2", archived: false },
  ];
  const ids = (list: { id: string }[]) => list.map((each) => each.id);

  it.each([
    ["global", "", ["shared"]],
    ["global", "p1", ["shared"]],
    ["mixed", "", []],
    ["mixed", "p1", ["own"]],
    ["project", "p2", ["other"]],
  ] as const)(
    "offers under the %s scope with project '%s'",
    (scope, project, expected) => {
      expect(ids(batchActivities(scope, activities, project))).toEqual(
        expected,
      );
    },
  );

  it("resets an activity the bar no longer offers", () => {
    const offered = [{ id: "own" }];
    expect(keptActivity("own", offered)).toBe("own");
    expect(keptActivity("other", offered)).toBe("");
    expect(keptActivity("none", offered)).toBe("none");
    expect(keptActivity("", [])).toBe("");
  });
});

describe("selecting over the whole list", () => {
  it("adds a range the host worked out and moves the anchor", () => {
    const next = addRange(selected(["e1"], "e1"), ["e1", "e3", "e4"], "e4");
    expect([...next.ids]).toEqual(["e1", "e3", "e4"]);
    expect(next.anchor).toBe("e4");
  });

  it.each([
    ["none selected: all", [], ["a", "b", "c"]],
    ["some selected: all", ["b"], ["a", "b", "c"]],
    ["all selected: none", ["a", "b", "c"], []],
  ])("select all, %s", (_rule, before, after) => {
    const next = selectAllOrNone(selected(before, "b"), ["a", "b", "c"]);
    expect([...next.ids].sort()).toEqual(after);
    expect(next.anchor).toBe("b");
  });
});

describe("the long list", () => {
  const span = (from: number, to: number) => ({ from, to });

  // A list of 101 rows: one column, or two of 51 and 50.
  it.each([
    ["one column at the top", [span(0, 101)], [span(0, 20)], [span(0, 20)]],
    [
      "two columns, each scrolled down",
      [span(0, 51), span(51, 101)],
      [span(30, 51), span(30, 50)],
      [span(30, 51), span(81, 101)],
    ],
    [
      "a column not measured yet needs nothing",
      [span(0, 51), span(51, 101)],
      [span(0, 20)],
      [span(0, 20), span(51, 51)],
    ],
    [
      "a list that shrank under what was shown",
      [span(0, 3), span(3, 5)],
      [span(30, 51), span(30, 50)],
      [span(3, 3), span(5, 5)],
    ],
  ])("the rows needed: %s", (_rule, columns, shown, expected) => {
    expect(neededRows(columns, shown)).toEqual(expected);
  });

  it.each([
    [true, 1256, 2, 2],
    [true, 1255, 2, 1],
    [true, 1400, 1, 1],
    [false, 1400, 10, 1],
  ] as const)(
    "with the setting %s, %i pixels and %i rows: %i columns",
    (setting, width, rows, columns) => {
      expect(columnsFor(setting, width, rows)).toBe(columns);
    },
  );

  it("puts the larger half first", () => {
    expect(columnSlices(5, 2)).toEqual([
      { from: 0, to: 3 },
      { from: 3, to: 5 },
    ]);
    expect(columnSlices(5, 1)).toEqual([{ from: 0, to: 5 }]);
  });
});

describe("handing a selection to invoicing", () => {
  const row = (projectId: string, billable = true) => ({ projectId, billable });

  it.each([
    ["nothing selected", [], { ok: false, reason: "empty" }],
    [
      "one project",
      [row("p1"), row("p1", false)],
      { ok: true, projectId: "p1" },
    ],
    [
      "two projects, even with one billable",
      [row("p1"), row("p2", false)],
      { ok: false, reason: "severalProjects" },
    ],
    [
      "one project with nothing billable",
      [row("p1", false), row("p1", false)],
      { ok: false, reason: "nothingBillable" },
    ],
  ])("%s", (_rule, rows, expected) => {
    expect(invoiceHandOver(rows)).toEqual(expected);
  });
});
