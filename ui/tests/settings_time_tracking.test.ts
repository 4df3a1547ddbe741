// @vitest-environment node
import { describe, expect, it } from "vitest";
import { storedSettings as settings } from "./fixtures/settings";
import {
  generalSettingsChanges,
  generalValues,
} from "../src/settings/sections/general_values";
import {
  activityScopeChoices,
  hasProblems,
  timeTrackingProblems,
  timeTrackingSave,
  timeTrackingValues,
} from "../src/settings/sections/time_tracking_values";
import { timeRangeProblem, wholeMinutes } from "../src/settings/time_range";

describe("the time range", () => {
  it.each([
    ["06:00", "22:00", null],
    ["08:30", "08:30", null],
    ["00:00", "23:59", null],
    ["09:00", "08:59", "inverted"],
    ["23:59", "00:00", "inverted"],
    ["", "22:00", "invalid"],
    ["6:00", "22:00", "invalid"],
    ["06:00", "24:00", "invalid"],
    ["06:60", "22:00", "invalid"],
  ])("%j to %j has problem %j", (earliest, latest, expected) => {
    expect(timeRangeProblem(earliest, latest)).toBe(expected);
  });
});

describe("idle minutes", () => {
  it.each([
    ["15", 15],
    [" 0 ", 0],
    ["120", 120],
    ["", null],
    ["-5", null],
    ["2.5", null],
    ["1e3", null],
    ["99999999999999999999", null],
  ])("%j reads as %j", (text, expected) => {
    expect(wholeMinutes(text)).toBe(expected);
  });
});

describe("the activity modes offered", () => {
  it.each([
    ["global", ["global", "project"]],
    ["project", ["global", "project"]],
    ["mixed", ["global", "project", "mixed"]],
  ] as const)("for a workspace in %j: %j", (stored, offered) => {
    expect(activityScopeChoices(stored)).toEqual(offered);
  });
});

describe("the Time tracking form", () => {
  const stored = timeTrackingValues(settings, "global");

  it.each([
    [{}, false],
    [{ timePickerMinTime: "23:00" }, true],
    [{ idleNudgeMinutes: "ten" }, true],
    [{ idleNudgeMinutes: "ten", idleNudgeEnabled: false }, false],
  ])("with %j refuses saving: %s", (edit, refused) => {
    expect(hasProblems(timeTrackingProblems({ ...stored, ...edit }))).toBe(
      refused,
    );
  });

  it("sends the scope through its own command and the minutes as a number", () => {
    expect(
      timeTrackingSave({
        activityScope: "mixed",
        idleNudgeMinutes: "30",
        timePickerMinuteStep: 5,
      }),
    ).toEqual({
      scope: "mixed",
      settings: { idleNudgeMinutes: 30, timePickerMinuteStep: 5 },
    });
    expect(timeTrackingSave({ confirmEntryDelete: false })).toEqual({
      scope: null,
      settings: { confirmEntryDelete: false },
    });
  });
});

describe("the General form", () => {
  it("keeps the other live-help members when switching live help off", () => {
    const values = generalValues(settings, "en", "dark");
    expect(values).toMatchObject({ language: "en", darkMode: true });
    expect(
      generalSettingsChanges(
        { liveHelpEnabled: false, language: "fr", darkMode: false },
        settings,
      ),
    ).toEqual({ liveHelp: { ...settings.liveHelp, enabled: false } });
  });
});
