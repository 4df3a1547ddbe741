// The calendar's day column as numbers: positions are minutes of the column (00:00 at the top,
// 24:00 = 1440 at the bottom, 48 pixels per hour), and the day's clock (breakpoints from the
// core, [position, elapsed minutes]) turns them into instants, so a day with a clock change is
// laid out and read back the same way as the core lays it out. Gestures are worked out here as
// plain arithmetic; only their result goes to the core, which checks it again.

export const PX_PER_HOUR = 48;
export const PX_PER_MINUTE = PX_PER_HOUR / 60;
export const DAY_MINUTES = 1440;
export const SNAP_MINUTES = 15;
export const DRAG_THRESHOLD_PX = 4;
export const LONG_PRESS_MS = 500;
export const SWALLOW_CLICK_MS = 250;

export type Clock = readonly (readonly [number, number])[];

export interface Stretch {
  start: number; // position
  end: number;
}

// A column position as a clock text, "HH:MM" (24:00 at the day's end).
export function clockText(minutes: number): string {
  const pad = (value: number) => String(value).padStart(2, "0");
  return `${pad(Math.floor(minutes / 60))}:${pad(minutes % 60)}`;
}

export function snap(minutes: number): number {
  return Math.round(minutes / SNAP_MINUTES) * SNAP_MINUTES;
}

export function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

// Whole minutes of the column under a vertical offset in pixels.
export function minutesAt(offsetPx: number): number {
  return Math.round(offsetPx / PX_PER_MINUTE);
}

// The minutes elapsed since midnight at a position, linear between the clock's breakpoints.
export function elapsedAt(clock: Clock, position: number): number {
  const at = clamp(position, 0, DAY_MINUTES);
  for (let i = 1; i < clock.length; i++) {
    const [p0, e0] = clock[i - 1];
    const [p1, e1] = clock[i];
    if (at <= p1)
      return p1 === p0 ? e1 : e0 + ((at - p0) * (e1 - e0)) / (p1 - p0);
  }
  return at;
}

export function instantAt(
  dayStart: number,
  clock: Clock,
  position: number,
): number {
  return dayStart + Math.round(elapsedAt(clock, position) * 60000);
}

export function overlapsAny(
  range: Stretch,
  others: readonly Stretch[],
): boolean {
  return others.some((o) => range.start < o.end && o.start < range.end);
}

// The free stretch around a position: from the end of the nearest blocked stretch above it to
// the start of the nearest one below it; null when the position lies inside one.
export function freeStretchAround(
  position: number,
  blocked: readonly Stretch[],
): Stretch | null {
  let start = 0;
  let end = DAY_MINUTES;
  for (const b of blocked) {
    if (b.start <= position && position < b.end) return null;
    if (b.end <= position) start = Math.max(start, b.end);
    if (b.start > position) end = Math.min(end, b.start);
  }
  return { start, end };
}

// The range drawn from the press to the pointer: snapped, within the day and the free stretch
// around the press, at least 15 minutes long (growing in the direction of the drag).
export function drawnRange(
  press: number,
  pointer: number,
  free: Stretch,
): Stretch {
  const low = Math.max(0, Math.ceil(free.start / SNAP_MINUTES) * SNAP_MINUTES);
  const high = Math.min(
    DAY_MINUTES,
    Math.floor(free.end / SNAP_MINUTES) * SNAP_MINUTES,
  );
  const downward = pointer >= press;
  let start = clamp(snap(Math.min(press, pointer)), low, high);
  let end = clamp(snap(Math.max(press, pointer)), low, high);
  if (end - start < SNAP_MINUTES) {
    if (downward) end = Math.min(high, start + SNAP_MINUTES);
    else start = Math.max(low, end - SNAP_MINUTES);
    if (end - start < SNAP_MINUTES) {
      start = Math.max(low, end - SNAP_MINUTES);
      end = Math.min(high, start + SNAP_MINUTES);
    }
  }
  return { start, end };
}

export type Handle = "move" | "start" | "end";

// Where a box goes when its body (move) or one of its edges is dragged by `delta` minutes.
// Moving keeps the length and stays within the day; resizing keeps the other edge, leaves at
// least 15 minutes and stops at the nearest blocked stretch.
export function draggedRange(
  box: Stretch,
  handle: Handle,
  delta: number,
  blocked: readonly Stretch[],
): Stretch {
  const start = Math.round(box.start);
  const end = Math.round(box.end);
  if (handle === "move") {
    const length = end - start;
    const moved = clamp(snap(start + delta), 0, DAY_MINUTES - length);
    return { start: moved, end: moved + length };
  }
  if (handle === "end") {
    const wall = Math.min(
      DAY_MINUTES,
      ...blocked.filter((b) => b.start >= end).map((b) => b.start),
    );
    const length = clamp(
      snap(end + delta) - start,
      SNAP_MINUTES,
      DAY_MINUTES - start,
    );
    return {
      start,
      end: Math.max(start + SNAP_MINUTES, Math.min(start + length, wall)),
    };
  }
  const wall = Math.max(
    0,
    ...blocked.filter((b) => b.end <= start).map((b) => b.end),
  );
  const moved = clamp(snap(start + delta), 0, end - SNAP_MINUTES);
  return { start: Math.min(end - SNAP_MINUTES, Math.max(moved, wall)), end };
}

// Lanes to box geometry: left edge and width as fractions of the column.
export function laneBox(
  lane: number,
  lanes: number,
): { left: number; width: number } {
  return { left: lane / lanes, width: 1 / lanes };
}

// The workday after one of its edges went to `minute`: snapped to 15, within the day, the two
// edges at least 15 minutes apart.
export function movedWorkday(
  workday: Stretch,
  edge: "start" | "end",
  minute: number,
): Stretch {
  const at = snap(minute);
  if (edge === "start")
    return {
      start: clamp(at, 0, workday.end - SNAP_MINUTES),
      end: workday.end,
    };
  return {
    start: workday.start,
    end: clamp(at, workday.start + SNAP_MINUTES, DAY_MINUTES),
  };
}

// The position of an instant in a day column: the inverse of instantAt, clamped to the day.
export function positionAt(
  dayStart: number,
  clock: Clock,
  instant: number,
): number {
  const elapsed = (instant - dayStart) / 60000;
  if (elapsed <= 0) return 0;
  for (let i = 1; i < clock.length; i++) {
    const [p0, e0] = clock[i - 1];
    const [p1, e1] = clock[i];
    if (elapsed <= e1)
      return e1 === e0 ? p0 : p0 + ((elapsed - e0) * (p1 - p0)) / (e1 - e0);
  }
  return DAY_MINUTES;
}

export interface DayFrameLike {
  start: number;
  end: number;
  clock: Clock;
}

export interface DayPiece<T> {
  item: T;
  top: number;
  bottom: number;
}

// Items cut into one piece per visible day they touch; only the given days are walked.
export function piecesByDay<T extends { start: number; end: number }>(
  days: readonly DayFrameLike[],
  items: readonly T[],
): DayPiece<T>[][] {
  return days.map((day) =>
    items
      .filter(
        (item) =>
          item.start < day.end &&
          Math.max(item.end, item.start + 1) > day.start,
      )
      .map((item) => ({
        item,
        top: positionAt(day.start, day.clock, Math.max(item.start, day.start)),
        bottom: positionAt(day.start, day.clock, Math.min(item.end, day.end)),
      })),
  );
}
