// The rules of a gesture in the day columns, as plain decisions on the day model: where a
// drawing may start and how far it may reach, what the first movement of a press means, what
// a dragged box stops at, and what its drop does. Entries and blocked areas follow the same
// rules with the roles swapped: an entry stops at blocked areas, a blocked area at entries and
// at the other blocked areas.
import {
  DRAG_THRESHOLD_PX,
  freeStretchAround,
  overlapsAny,
  type Stretch,
} from "./geometry";

export type Dragged = "entry" | "blocked";

export interface DayStretches {
  entries: readonly Stretch[];
  blocked: readonly Stretch[];
}

// The free stretch a drawing pressed at `press` may use; null when the press lies in taken
// time. A blocked area is drawn on free time only, so entries are walls for it as well.
export function drawableStretch(
  press: number,
  day: DayStretches,
  drawingBlocked: boolean,
): Stretch | null {
  return freeStretchAround(
    press,
    drawingBlocked ? [...day.blocked, ...day.entries] : day.blocked,
  );
}

// What a press that has moved by (dx, dy) pixels means: still a click, a drag, or — for a
// drawing that first goes sideways — no gesture at all (drawing is vertical).
export function firstMove(
  kind: "draw" | "box",
  dx: number,
  dy: number,
): "wait" | "drag" | "cancel" {
  const ax = Math.abs(dx);
  const ay = Math.abs(dy);
  if (ax < DRAG_THRESHOLD_PX && ay < DRAG_THRESHOLD_PX) return "wait";
  if (kind === "draw" && ax >= ay + DRAG_THRESHOLD_PX) return "cancel";
  return "drag";
}

// What a dragged box of a day stops at; `self` is its own stretch, left out of its walls.
export function wallsOf(
  dragged: Dragged,
  day: DayStretches,
  self: Stretch | null,
): Stretch[] {
  if (dragged === "entry") return [...day.blocked];
  return [...day.entries, ...day.blocked.filter((b) => b !== self)];
}

export interface Placed {
  day: number;
  range: Stretch;
}

// A drop: nothing when the box is back where it was, refused when it lands on a wall, else a
// change for the core to check.
export function dropOf(
  from: Placed,
  to: Placed,
  walls: readonly Stretch[],
): "nothing" | "refused" | "change" {
  if (
    from.day === to.day &&
    Math.round(from.range.start) === to.range.start &&
    Math.round(from.range.end) === to.range.end
  )
    return "nothing";
  return overlapsAny(to.range, walls) ? "refused" : "change";
}
