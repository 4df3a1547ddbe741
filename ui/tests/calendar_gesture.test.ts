import { describe, expect, it } from "vitest";
import type { Stretch } from "../src/calendar/geometry";
import {
  drawableStretch,
  dropOf,
  firstMove,
  wallsOf,
} from "../src/calendar/grid_gesture";

const s = (start: number, end: number): Stretch => ({ start, end });

describe("gestures in the day columns", () => {
  // An entry 09:00–10:00 and a blocked area 12:00–13:00.
  const day = { entries: [s(540, 600)], blocked: [s(720, 780)] };

  it.each<[string, number, boolean, Stretch | null]>([
    ["an entry is drawn up to the blocked areas", 560, false, s(0, 720)],
    ["an entry is drawn below a blocked area", 800, false, s(780, 1440)],
    ["no drawing starts in a blocked area", 730, false, null],
    ["a blocked area stops at entries too", 620, true, s(600, 720)],
    ["no blocked area is drawn from inside an entry", 560, true, null],
  ])("%s", (_name, press, drawingBlocked, expected) => {
    expect(drawableStretch(press, day, drawingBlocked)).toEqual(expected);
  });

  it.each<[string, "draw" | "box", number, number, string]>([
    ["a press still within 4 pixels", "draw", 3, 3, "wait"],
    ["a drawing going down", "draw", 1, 6, "drag"],
    ["a drawing that first goes sideways", "draw", 8, 2, "cancel"],
    ["a box may be moved sideways to another day", "box", 8, 2, "drag"],
  ])("%s", (_name, kind, dx, dy, expected) => {
    expect(firstMove(kind, dx, dy)).toBe(expected);
  });

  it("stops an entry at blocked areas, a blocked area at entries and the other areas", () => {
    const own = s(900, 960);
    const two = { entries: day.entries, blocked: [...day.blocked, own] };
    expect(wallsOf("entry", two, null)).toEqual([s(720, 780), own]);
    expect(wallsOf("blocked", two, own)).toEqual([s(540, 600), s(720, 780)]);
  });

  it.each<[string, number, Stretch, string]>([
    ["back where it was", 0, s(540, 600), "nothing"],
    ["the same times on another day", 1, s(540, 600), "change"],
    ["later on the same day", 0, s(600, 660), "change"],
    ["onto a wall", 0, s(690, 750), "refused"],
    ["touching a wall is no overlap", 0, s(660, 720), "change"],
  ])("a drop %s", (_name, toDay, range, expected) => {
    expect(
      dropOf({ day: 0, range: s(540, 600) }, { day: toDay, range }, [
        s(720, 780),
      ]),
    ).toBe(expected);
  });
});
