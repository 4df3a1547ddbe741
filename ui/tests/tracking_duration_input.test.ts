// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  formatDurationInput,
  parseDuration,
  readEntryDuration,
} from "../src/tracking/duration_input";

const MIN = 60000;

describe("duration input", () => {
  it.each([
    ["2:30", 150 * MIN],
    ["2h 30m", 150 * MIN],
    ["2,5h", 150 * MIN],
    ["2.5", 150 * MIN],
    ["150", 150 * MIN],
    [" 90M ", 90 * MIN],
    ["1h", 60 * MIN],
    ["0:05", 5 * MIN],
    ["0.01", 36000],
    ["0:01:13", 73000],
    ["1:30:05", 90 * MIN + 5000],
    ["0:00:00", null],
    ["0:01:60", null],
    ["2:75", null],
    ["0", null],
    ["0:00", null],
    ["-5", null],
    ["abc", null],
    ["", null],
    ["h", null],
    ["1,5,5", null],
  ])("%j reads as %s", (text, ms) => {
    expect(parseDuration(text)).toBe(ms);
  });

  it.each([
    [0, ""],
    [60 * MIN, "60"],
    [90 * MIN, "1:30"],
    [45 * MIN, "45"],
    [125 * MIN + 29000, "2:05:29"],
    [1000, "0:00:01"],
    [73000, "0:01:13"],
    [60 * MIN + 400, "60"],
    [120 * MIN, "120"],
  ])("%s ms is shown as %j", (ms, text) => {
    expect(formatDurationInput(ms)).toBe(text);
  });
});

describe("an entry's duration", () => {
  it.each([
    ["8784:00", { ok: true, ms: 366 * 24 * 60 * MIN }],
    [
      "8784:01",
      { ok: false, error: "errors.durationTooLong", params: { days: 366 } },
    ],
    [
      "99999999:00",
      { ok: false, error: "errors.durationTooLong", params: { days: 366 } },
    ],
    ["0", { ok: false, error: "errors.invalidDuration" }],
  ])("%j reads as %j", (text, reading) => {
    expect(readEntryDuration(text)).toEqual(reading);
  });
});
