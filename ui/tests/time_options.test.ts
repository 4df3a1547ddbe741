import { describe, expect, it } from "vitest";
import {
  clockMinutes,
  hourChoices,
  minuteChoices,
  offeredMinutes,
  withHour,
  withMinute,
} from "../src/time/time_options";

const picker = { min: "06:00", max: "22:00", step: 15 };

describe("time of day lists", () => {
  it("offers every step between the bounds, the bounds and an outside value", () => {
    const offered = offeredMinutes(picker, "05:10");
    expect(hourChoices(offered)).toEqual([
      5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    ]);
    expect(minuteChoices(offered, 22)).toEqual([0]);
    expect(minuteChoices(offered, 5)).toEqual([10]);
    expect(minuteChoices(offered, 9)).toEqual([0, 15, 30, 45]);
  });

  it.each([
    // picker, current, hour → minutes of that hour
    [{ min: "07:10", max: "08:50", step: 30 }, "", 7, [10, 30]],
    [{ min: "07:10", max: "08:50", step: 30 }, "", 8, [0, 30, 50]],
    [{ min: "09:00", max: "10:00", step: 20 }, "09:07", 9, [0, 7, 20, 40]],
    [{ min: "bad", max: "", step: 0 }, "", 23, [0, 15, 30, 45, 59]],
  ])("%j with %j offers at %i: %j", (bounds, current, hour, minutes) => {
    expect(minuteChoices(offeredMinutes(bounds, current), hour)).toEqual(
      minutes,
    );
  });

  it.each([
    ["09:30", 10, "10:30"],
    ["09:30", 22, "22:00"], // 22 offers only :00
    ["05:10", 6, "06:00"],
    ["", 8, "08:00"],
  ])("%j after choosing hour %i is %j", (current, hour, expected) => {
    expect(withHour(offeredMinutes(picker, current), current, hour)).toBe(
      expected,
    );
  });

  it.each([
    ["09:30", 45, "09:45"],
    ["", 15, "00:15"],
  ])("%j after choosing minute %i is %j", (current, minute, expected) => {
    expect(withMinute(current, minute)).toBe(expected);
  });

  it.each([
    ["00:00", 0],
    ["23:59", 1439],
    ["24:00", null],
    ["9:30", null],
    ["09:60", null],
  ])("%j is %s minutes", (text, minutes) => {
    expect(clockMinutes(text)).toBe(minutes);
  });
});
