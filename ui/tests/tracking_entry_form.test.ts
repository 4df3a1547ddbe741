// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { EntryRow } from "../src/bridge/tracking_api";
import {
  entryChanges,
  formFromRow,
  type EntryForm,
} from "../src/tracking/entry_form";

// Stored with seconds, which the minute fields cannot show.
const row: EntryRow = {
  id: "entry_1",
  startTime: new Date(2026, 2, 11, 9, 5, 42).getTime(),
  durationMs: 90 * 60000 + 17000,
  note: "Review",
  sameAsPrevious: false,
  billable: true,
  invoiced: false,
  invoiceId: null,
  activityId: "activity_a",
  activityName: "Design",
  activityArchived: false,
  managed: false,
};

// Shorter than a minute, as a timer stopped at once leaves it.
const brief: EntryRow = { ...row, durationMs: 1000 };

describe("entry edit form", () => {
  it.each<[string, Partial<EntryForm>, unknown]>([
    [
      "nothing touched sends nothing, seconds survive",
      {},
      { ok: true, changes: {} },
    ],
    [
      "a new start time sends the start only",
      { time: "10:00" },
      { ok: true, changes: { startTime: new Date(2026, 2, 11, 10).getTime() } },
    ],
    [
      "a retyped duration sends the duration",
      { duration: "2h" },
      { ok: true, changes: { durationMs: 7200000 } },
    ],
    [
      "choosing no activity sends null; note and billable as typed",
      { activityId: "", note: "Call", billable: false },
      {
        ok: true,
        changes: { activityId: null, note: "Call", billable: false },
      },
    ],
    [
      "a bad duration",
      { duration: "abc" },
      { ok: false, error: "errors.invalidDuration" },
    ],
    [
      "a duration above the longest entry, such as a typo",
      { duration: "99999999:00" },
      { ok: false, error: "errors.durationTooLong", params: { days: 366 } },
    ],
    [
      "a bad time",
      { time: "25:00" },
      { ok: false, error: "errors.invalidDateTime" },
    ],
  ])("%s", (_name, changes, result) => {
    expect(entryChanges(row, { ...formFromRow(row), ...changes })).toEqual(
      result,
    );
  });

  it.each<[string, EntryRow, Partial<EntryForm>, unknown]>([
    [
      "an entry of a second shows it and keeps it when only the note changes",
      brief,
      { note: "Call" },
      { ok: true, changes: { note: "Call" } },
    ],
    [
      "an emptied duration is no duration",
      brief,
      { duration: "" },
      { ok: false, error: "errors.invalidDuration" },
    ],
    [
      "the shown seconds, retyped, are the stored duration",
      row,
      { duration: "1:30:17" },
      { ok: true, changes: {} },
    ],
  ])("%s", (_name, entry, changes, result) => {
    expect(formFromRow(entry).duration).not.toBe("");
    expect(entryChanges(entry, { ...formFromRow(entry), ...changes })).toEqual(
      result,
    );
  });
});
