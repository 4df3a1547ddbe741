import { describe, expect, it } from "vitest";
import {
  emptyManualForm,
  manualEntry,
  steppedDuration,
  type ManualForm,
} from "../src/tracking/manual_entry";

const NOW = new Date(2026, 2, 11, 9, 5, 42).getTime();
const filled: ManualForm = {
  ...emptyManualForm(NOW, "project_a"),
  duration: "1:30",
  activityId: "activity_a",
  note: "Review",
};

describe("the manual entry form", () => {
  it("starts today at the current minute for the selected project", () => {
    expect(emptyManualForm(NOW, null)).toEqual({
      projectId: "",
      date: "2026-03-11",
      time: "09:05",
      duration: "",
      activityId: "",
      note: "",
      billable: true,
    });
  });

  it.each<[string, Partial<ManualForm>, unknown]>([
    [
      "a filled form sends milliseconds and the local start",
      {},
      {
        ok: true,
        entry: {
          projectId: "project_a",
          activityId: "activity_a",
          startTime: new Date(2026, 2, 11, 9, 5).getTime(),
          durationMs: 90 * 60000,
          note: "Review",
          billable: true,
        },
      },
    ],
    [
      "no project",
      { projectId: "" },
      { ok: false, error: "errors.projectRequired" },
    ],
    [
      "no duration",
      { duration: "" },
      { ok: false, error: "errors.invalidDuration" },
    ],
    [
      "a duration above the longest entry",
      { duration: "99999999:00" },
      { ok: false, error: "errors.durationTooLong", params: { days: 366 } },
    ],
    [
      "a day that does not exist",
      { date: "2026-02-30" },
      { ok: false, error: "errors.invalidDateTime" },
    ],
    ["no time", { time: "" }, { ok: false, error: "errors.invalidDateTime" }],
  ])("%s", (_name, changes, result) => {
    expect(manualEntry({ ...filled, ...changes })).toEqual(result);
  });

  it("leaves out no activity", () => {
    const result = manualEntry({ ...filled, activityId: "" });
    expect(result.ok && "activityId" in result.entry).toBe(false);
  });

  it.each<[string, 1 | -1, string | null]>([
    ["", 1, "15"],
    ["abc", 1, "15"],
    ["45", 1, "60"],
    ["1:15", 1, "1:30"],
    ["30", -1, "15"],
    ["15", -1, null],
    ["20", -1, null],
    ["", -1, null],
    ["2h", -1, "1:45"],
  ])("%j stepped by %i is %j", (text, direction, next) => {
    expect(steppedDuration(text, direction)).toBe(next);
  });
});
