import { describe, expect, it } from "vitest";
import {
  draggedRange,
  drawnRange,
  elapsedAt,
  freeStretchAround,
  movedWorkday,
  piecesByDay,
  positionAt,
  type Handle,
  type Stretch,
} from "../src/calendar/geometry";
import {
  dayLoad,
  isoWeek,
  loadIntensity,
  monthWeeks,
  periodStart,
  shiftPeriod,
  switchedStart,
  type CalendarView,
} from "../src/calendar/period";

const h = (hours: number, minutes = 0) => hours * 60 + minutes;
const lunch: Stretch = { start: h(12), end: h(13) };

describe("gestures in a day column", () => {
  it.each<[string, Stretch, Handle, number, Stretch[], Stretch]>([
    [
      "moving snaps to 15 minutes",
      { start: h(9), end: h(10) },
      "move",
      22,
      [],
      { start: h(9, 15), end: h(10, 15) },
    ],
    [
      "a 2-hour entry cannot start after 22:00",
      { start: h(20), end: h(22) },
      "move",
      600,
      [],
      { start: h(22), end: h(24) },
    ],
    [
      "nor before midnight",
      { start: h(1), end: h(2) },
      "move",
      -300,
      [],
      { start: 0, end: h(1) },
    ],
    [
      "the bottom edge at 23:30 stops at 24:00",
      { start: h(23), end: h(23, 30) },
      "end",
      120,
      [],
      { start: h(23), end: h(24) },
    ],
    [
      "the bottom edge stops at a blocked area",
      { start: h(10), end: h(11) },
      "end",
      180,
      [lunch],
      { start: h(10), end: h(12) },
    ],
    [
      "the bottom edge leaves 15 minutes",
      { start: h(10), end: h(11) },
      "end",
      -120,
      [],
      { start: h(10), end: h(10, 15) },
    ],
    [
      "the top edge keeps the end",
      { start: h(14), end: h(15) },
      "start",
      -30,
      [],
      { start: h(13, 30), end: h(15) },
    ],
    [
      "the top edge stops at a blocked area",
      { start: h(14), end: h(15) },
      "start",
      -180,
      [lunch],
      { start: h(13), end: h(15) },
    ],
    [
      "the top edge leaves 15 minutes",
      { start: h(14), end: h(15) },
      "start",
      120,
      [],
      { start: h(14, 45), end: h(15) },
    ],
  ])("%s", (_name, box, handle, delta, blocked, expected) => {
    expect(draggedRange(box, handle, delta, blocked)).toEqual(expected);
  });

  it.each<[string, number, number, Stretch]>([
    ["downward, snapped", h(9, 4), h(10, 20), { start: h(9), end: h(10, 15) }],
    ["upward", h(11), h(10, 10), { start: h(10, 15), end: h(11) }],
    [
      "at least 15 minutes, downward",
      h(9),
      h(9, 2),
      { start: h(9), end: h(9, 15) },
    ],
    [
      "at least 15 minutes, upward",
      h(9),
      h(8, 58),
      { start: h(8, 45), end: h(9) },
    ],
    [
      "held within the free stretch",
      h(10),
      h(14),
      { start: h(10), end: h(12) },
    ],
    ["to the day's end", h(23), h(25), { start: h(23), end: h(24) }],
  ])("drawing %s", (_name, press, pointer, expected) => {
    const free = freeStretchAround(press, [lunch])!;
    expect(drawnRange(press, pointer, free)).toEqual(expected);
  });

  it("finds no free stretch inside a blocked area", () => {
    expect(freeStretchAround(h(12, 30), [lunch])).toBeNull();
    expect(freeStretchAround(h(13), [lunch])).toEqual({
      start: h(13),
      end: h(24),
    });
  });

  it.each([
    // A day whose clock skips 02:00–03:00: positions follow the clock.
    [
      [
        [0, 0],
        [120, 120],
        [180, 120],
        [1440, 1380],
      ],
      150,
      120,
    ],
    [
      [
        [0, 0],
        [120, 120],
        [180, 120],
        [1440, 1380],
      ],
      600,
      540,
    ],
    // A day that repeats 02:00–03:00: that hour runs at half speed.
    [
      [
        [0, 0],
        [120, 120],
        [180, 240],
        [1440, 1500],
      ],
      150,
      180,
    ],
    [
      [
        [0, 0],
        [1440, 1440],
      ],
      2000,
      1440,
    ],
  ] as const)(
    "clock %j reads position %i as %i elapsed minutes",
    (clock, position, elapsed) => {
      expect(elapsedAt(clock, position)).toBe(elapsed);
    },
  );
});

describe("calendar periods", () => {
  it.each([
    ["2026-01-01", 1],
    ["2027-01-01", 53],
    ["2026-12-28", 53],
    ["2024-12-30", 1],
    ["2026-06-02", 23],
  ])("%s is in week %i", (date, week) => {
    expect(isoWeek(date)).toBe(week);
  });

  it.each<[CalendarView, string, 1 | -1, string]>([
    ["week", "2026-03-23", 1, "2026-03-30"],
    ["week", "2026-03-30", -1, "2026-03-23"],
    ["day", "2026-03-29", 1, "2026-03-30"],
    ["year", "2026-01-01", -1, "2025-01-01"],
  ])("%s from %s by %i is %s", (view, start, step, next) => {
    expect(shiftPeriod(view, start, step)).toBe(next);
  });

  it.each<[CalendarView, string, CalendarView, string, string]>([
    ["week", "2026-06-01", "day", "2026-06-03", "2026-06-03"],
    ["week", "2026-06-08", "day", "2026-06-03", "2026-06-08"],
    ["year", "2026-01-01", "week", "2026-06-03", "2026-06-01"],
    ["year", "2025-01-01", "week", "2026-06-03", "2024-12-30"],
  ])(
    "switching from %s at %s to %s (today %s) starts at %s",
    (from, start, to, today, expected) => {
      expect(switchedStart(from, start, to, today)).toBe(expected);
    },
  );

  it("a week starts on Monday", () => {
    expect(periodStart("week", "2026-06-07")).toBe("2026-06-01");
  });
});

describe("the year view", () => {
  it("shows six Monday-first weeks per month", () => {
    const weeks = monthWeeks(2026, 2);
    expect(weeks).toHaveLength(6);
    expect(weeks[0][0]).toBe("2026-01-26");
    expect(weeks[0][6]).toBe("2026-02-01");
    expect(weeks[5][6]).toBe("2026-03-08");
  });

  it.each([
    [0, 480, 0, 18],
    [4 * 3600000, 480, 0.5, 59],
    [8 * 3600000, 480, 1, 100],
    [10 * 3600000, 480, 1.25, 100],
    [30 * 60000, 0, 2, 100],
  ])(
    "%i ms on a workday of %i minutes is load %f, drawn at %i %%",
    (ms, workday, load, intensity) => {
      expect(dayLoad(ms, workday)).toBe(load);
      expect(loadIntensity(dayLoad(ms, workday))).toBe(intensity);
    },
  );
});

describe("the workday band", () => {
  const workday = { start: 480, end: 1020 };
  it.each<["start" | "end", number, { start: number; end: number }]>([
    ["start", 497, { start: 495, end: 1020 }],
    ["start", 1100, { start: 1005, end: 1020 }],
    ["start", -40, { start: 0, end: 1020 }],
    ["end", 470, { start: 480, end: 495 }],
    ["end", 1500, { start: 480, end: 1440 }],
  ])("the %s edge taken to %i gives %j", (edge, minute, expected) => {
    expect(movedWorkday(workday, edge, minute)).toEqual(expected);
  });
});

describe("items of other calendars", () => {
  const HOUR = 3600000;
  const plain = [
    [0, 0],
    [1440, 1440],
  ] as const;
  // The clock skips 02:00–03:00: 23 hours pass.
  const skipping = [
    [0, 0],
    [120, 120],
    [180, 120],
    [1440, 1380],
  ] as const;
  const days = [
    { start: 0, end: 24 * HOUR, clock: plain },
    { start: 24 * HOUR, end: 47 * HOUR, clock: skipping },
  ];

  it.each([
    ["a morning", 9, 10, [[540, 600]], []],
    ["across midnight", 23, 25, [[1380, 1440]], [[0, 60]]],
    ["across the skipped hour", 25.5, 27.5, [], [[90, 270]]],
    [
      "years long, cut to the days shown",
      -9000,
      9000,
      [[0, 1440]],
      [[0, 1440]],
    ],
  ])("%s", (_name, from, to, first, second) => {
    const pieces = piecesByDay(days, [{ start: from * HOUR, end: to * HOUR }]);
    expect(pieces.map((day) => day.map((p) => [p.top, p.bottom]))).toEqual([
      first,
      second,
    ]);
  });

  it("finds the position of an instant again", () => {
    expect(positionAt(24 * HOUR, skipping, 24 * HOUR + 150 * 60000)).toBe(210);
    expect(elapsedAt(skipping, 210)).toBe(150);
  });
});
