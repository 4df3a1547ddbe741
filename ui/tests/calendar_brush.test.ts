import { describe, expect, it } from "vitest";
import type { Project } from "../src/bridge/masterdata_api";
import {
  BLOCKED_BRUSH,
  brushChoices,
  brushProject,
} from "../src/calendar/brush";

const project = (
  id: string,
  name: string,
  customerId: string | null = null,
  archived = false,
): Project => ({
  id,
  name,
  color: null,
  archived,
  managed: false,
  customerId,
  defaultActivityId: null,
  hourlyRate: 0,
  budget: null,
  totalMs: 0,
});

describe("the brush of the calendar", () => {
  const projects = [project("a", "Alpha"), project("b", "Beta")];

  it.each<[string, string | null, string, string | null, string | null]>([
    ["the remembered brush while it exists", "b", "a", "a", "b"],
    ["a deleted brush falls back to the filter", "gone", "a", "b", "a"],
    ["no brush and no filter: the selected project", null, "all", "b", "b"],
    ["a filter of a deleted project is passed over", null, "gone", "a", "a"],
    ["nothing to draw with", "gone", "all", null, null],
  ])("%s", (_name, remembered, filter, selected, expected) => {
    expect(brushProject(remembered, projects, filter, selected)).toBe(expected);
  });

  it("offers the blocked-area brush, then the active projects by customer and name", () => {
    const choices = brushChoices(
      [
        project("z", "Zeta", "c2"),
        project("x", "Old", null, true),
        project("m", "Mail", "c1"),
        project("b", "Beta"),
        project("a", "Alpha", "c1"),
      ],
      [
        { id: "c1", name: "Acme" },
        { id: "c2", name: "Birch" },
      ],
    );
    expect(choices).toEqual([
      { id: BLOCKED_BRUSH, label: "" },
      { id: "b", label: "Beta" },
      { id: "a", label: "Acme · Alpha" },
      { id: "m", label: "Acme · Mail" },
      { id: "z", label: "Birch · Zeta" },
    ]);
  });
});
