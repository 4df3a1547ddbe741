import { describe, expect, it } from "vitest";
import { projectsOfCustomer, readFilters } from "../src/calendar/filters";
import { scopedKey } from "../src/prefs/scoped";

describe("calendar filters", () => {
  it.each([
    [null, { customerId: "all", projectId: "all" }],
    ["not json", { customerId: "all", projectId: "all" }],
    [
      '{"customerId":"none","projectId":"p1"}',
      { customerId: "none", projectId: "p1" },
    ],
    [
      '{"customerId":"c1","projectId":"gone"}',
      { customerId: "c1", projectId: "all" },
    ],
    [
      '{"customerId":"gone","projectId":"all"}',
      { customerId: "all", projectId: "all" },
    ],
    ['{"customerId":5}', { customerId: "all", projectId: "all" }],
  ])("%j is read as %j", (stored, filters) => {
    expect(readFilters(stored, ["c1"], ["p1"])).toEqual(filters);
  });

  it("offers the projects of the chosen customer", () => {
    const projects = [
      { id: "a", customerId: "c1" },
      { id: "b", customerId: null },
      { id: "c", customerId: "c2" },
    ];
    expect(projectsOfCustomer(projects, "all").map((p) => p.id)).toEqual([
      "a",
      "b",
      "c",
    ]);
    expect(projectsOfCustomer(projects, "none").map((p) => p.id)).toEqual([
      "b",
    ]);
    expect(projectsOfCustomer(projects, "c2").map((p) => p.id)).toEqual(["c"]);
  });

  it("keys preferences by workspace, the default one without a suffix", () => {
    expect(scopedKey("tikranext.week-calendar.filters", "ws_default")).toBe(
      "tikranext.week-calendar.filters",
    );
    expect(scopedKey("tikranext.week-calendar.filters", "ws_7")).toBe(
      "tikranext.week-calendar.filters@ws_7",
    );
  });
});
