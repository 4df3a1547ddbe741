// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  areaFields,
  formFromArea,
  joinLocal,
  newAreaForm,
  toggleWeekday,
  weekdayOf,
  withRepeat,
  type AreaForm,
} from "../src/blocked/area_form";

const form: AreaForm = {
  date: "2026-03-11",
  time: "12:00",
  duration: "1:00",
  label: "  Lunch  ",
  repeat: "never",
  weekdays: [],
  until: "",
  locked: false,
};

describe("blocked-area form", () => {
  it.each([
    ["2026-03-11", "12:30", new Date(2026, 2, 11, 12, 30).getTime()],
    ["2026-02-29", "12:00", null],
    ["2026-13-01", "12:00", null],
    ["2026-03-11", "24:00", null],
    ["2026-03-11", "9:00", null],
    ["", "12:00", null],
  ])("%s %s → %s", (date, time, instant) => {
    expect(joinLocal(date, time)).toBe(instant);
  });

  it.each([
    ["2026-03-09", 0],
    ["2026-03-11", 2],
    ["2026-03-15", 6],
    ["nonsense", null],
  ])("%s is weekday %s", (date, weekday) => {
    expect(weekdayOf(date)).toBe(weekday);
  });

  it("switching to weekly preselects the date's weekday only when none is chosen", () => {
    expect(withRepeat(form, "weekly").weekdays).toEqual([2]);
    const chosen = toggleWeekday(toggleWeekday(form, 4), 0);
    expect(chosen.weekdays).toEqual([0, 4]);
    expect(withRepeat(chosen, "weekly").weekdays).toEqual([0, 4]);
    expect(withRepeat(form, "daily").weekdays).toEqual([]);
  });

  it.each<[string, Partial<AreaForm>, unknown]>([
    [
      "a one-off area: trimmed label, no repeat",
      {},
      {
        ok: true,
        fields: {
          startTime: new Date(2026, 2, 11, 12).getTime(),
          durationMs: 3600000,
          label: "Lunch",
          locked: false,
          repeat: null,
        },
      },
    ],
    [
      "weekly keeps its weekdays and end date",
      { repeat: "weekly", weekdays: [0, 2], until: "2026-04-01" },
      {
        ok: true,
        fields: expect.objectContaining({
          repeat: { freq: "weekly", weekdays: [0, 2], until: "2026-04-01" },
        }),
      },
    ],
    [
      "other series drop weekdays chosen earlier; no end date is null",
      { repeat: "weekdays", weekdays: [3] },
      {
        ok: true,
        fields: expect.objectContaining({
          repeat: { freq: "weekdays", weekdays: [], until: null },
        }),
      },
    ],
    [
      "a bad duration",
      { duration: "2:75" },
      { ok: false, error: "errors.invalidDuration" },
    ],
    [
      "a bad date",
      { date: "2026-02-30" },
      { ok: false, error: "errors.invalidDateTime" },
    ],
  ])("%s", (_name, changes, result) => {
    expect(areaFields({ ...form, ...changes })).toEqual(result);
  });

  it("a stored series comes back into the same fields", () => {
    const startTime = new Date(2026, 2, 9, 12, 15).getTime();
    const back = formFromArea({
      id: "blocked_1",
      startTime,
      durationMs: 5400000,
      label: "Lunch",
      locked: true,
      repeat: { freq: "weekly", weekdays: [0, 2], until: "2026-04-01" },
      exceptions: ["2026-03-16"],
    });
    expect(back).toEqual({
      date: "2026-03-09",
      time: "12:15",
      duration: "1:30",
      label: "Lunch",
      repeat: "weekly",
      weekdays: [0, 2],
      until: "2026-04-01",
      locked: true,
    });
    const fields = areaFields(back);
    expect(fields.ok && fields.fields.startTime).toBe(startTime);
  });

  it("a new area starts at the next quarter hour", () => {
    const fresh = newAreaForm(new Date(2026, 2, 11, 9, 7, 30).getTime());
    expect([fresh.date, fresh.time, fresh.duration]).toEqual([
      "2026-03-11",
      "09:15",
      "60",
    ]);
  });
});
