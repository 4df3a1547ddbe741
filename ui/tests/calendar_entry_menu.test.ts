import { describe, expect, it } from "vitest";
import type { CalendarEntryRow } from "../src/calendar/calendar_api";
import {
  entryActions,
  occurrenceActions,
  overlapping,
} from "../src/calendar/entry_menu";

const HOUR = 3600000;
const entry = (
  id: string | null,
  start: number,
  hours: number,
  more: Partial<CalendarEntryRow> = {},
): CalendarEntryRow => ({
  id,
  live: id === null,
  projectId: "p",
  activityId: null,
  activityName: null,
  startTime: start * HOUR,
  durationMs: hours * HOUR,
  note: "",
  billable: true,
  invoiced: false,
  managed: false,
  ...more,
});

const shown = (actions: ReturnType<typeof entryActions>) =>
  actions.map(({ action, disabled }) => (disabled ? `(${action})` : action));

describe("the context menu of a calendar entry", () => {
  const target = entry("t", 10, 1);

  it("finds the entries that overlap, not those that only touch", () => {
    const all = [
      target,
      entry("a", 9, 2),
      entry("b", 11, 1),
      entry("c", 9, 1),
      entry(null, 10, 0.5),
    ];
    expect(overlapping(target, all).map((e) => e.id)).toEqual(["a"]);
  });

  it.each<[string, CalendarEntryRow, CalendarEntryRow[], string[]]>([
    [
      "an open entry alone",
      target,
      [],
      [
        "edit",
        "duplicate",
        "duplicatePreviousDay",
        "duplicateNextDay",
        "delete",
        "details",
        "changeProject",
      ],
    ],
    [
      "an open entry over another",
      target,
      [entry("a", 9, 2)],
      [
        "edit",
        "duplicate",
        "duplicatePreviousDay",
        "duplicateNextDay",
        "fit",
        "delete",
        "details",
        "changeProject",
      ],
    ],
    [
      "over invoiced entries only: nothing could give way",
      target,
      [entry("a", 9, 2, { invoiced: true })],
      [
        "edit",
        "duplicate",
        "duplicatePreviousDay",
        "duplicateNextDay",
        "delete",
        "details",
        "changeProject",
      ],
    ],
    [
      "an invoiced entry is duplicated and fitted around, not changed",
      entry("t", 10, 1, { invoiced: true }),
      [entry("a", 9, 2)],
      [
        "(edit)",
        "duplicate",
        "duplicatePreviousDay",
        "duplicateNextDay",
        "fit",
        "(delete)",
        "details",
        "(changeProject)",
      ],
    ],
    [
      "the live entry",
      entry(null, 10, 1),
      [entry("a", 9, 2)],
      [
        "(edit)",
        "(duplicate)",
        "(duplicatePreviousDay)",
        "(duplicateNextDay)",
        "(fit)",
        "(delete)",
        "details",
        "(changeProject)",
      ],
    ],
  ])("%s", (_name, chosen, others, expected) => {
    expect(shown(entryActions(chosen, others))).toEqual(expected);
  });
});

describe("the context menu of a blocked occurrence", () => {
  it.each([
    [false, ["editBlocked", "lock", "deleteBlocked"]],
    [true, ["editBlocked", "unlock", "(deleteBlocked)"]],
  ])("locked %s", (locked, expected) => {
    expect(
      occurrenceActions({ locked }).map(({ action, disabled }) =>
        disabled ? `(${action})` : action,
      ),
    ).toEqual(expected);
  });
});
