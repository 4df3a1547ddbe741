// Which entry rows are selected, as pure functions over the order of the rows at hand. Only rows
// that are neither live nor invoiced can ever be selected. A plain click edits; right after a
// plain click cleared a multiple selection, a second click within the grace period does not
// open the editor either (it is usually the second half of a double click).

export interface SelectableRow {
  id: string;
  live: boolean;
  invoiced: boolean;
}

export interface Selection {
  ids: ReadonlySet<string>;
  anchor: string | null;
  // Until when a plain click only swallows instead of editing (ms since epoch).
  quietUntil: number;
}

export interface ClickModifiers {
  shift: boolean;
  toggle: boolean; // Ctrl or Cmd
}

export type ClickOutcome = "edit" | "select" | "none";

export const QUIET_AFTER_CLEAR_MS = 600;
export const MARQUEE_MIN_PX = 6;

export const emptySelection: Selection = {
  ids: new Set(),
  anchor: null,
  quietUntil: 0,
};

export function isSelectable(row: SelectableRow): boolean {
  return !row.live && !row.invoiced;
}

function rangeIds(
  rows: readonly SelectableRow[],
  from: string,
  to: string,
): string[] {
  const a = rows.findIndex((row) => row.id === from);
  const b = rows.findIndex((row) => row.id === to);
  if (a < 0 || b < 0) return [];
  const [low, high] = a <= b ? [a, b] : [b, a];
  return rows
    .slice(low, high + 1)
    .filter(isSelectable)
    .map((row) => row.id);
}

export function clickRow(
  selection: Selection,
  rows: readonly SelectableRow[],
  id: string,
  modifiers: ClickModifiers,
  now: number,
): { selection: Selection; outcome: ClickOutcome } {
  const row = rows.find((each) => each.id === id);
  if (!row || row.live) return { selection, outcome: "none" };
  if (modifiers.shift || modifiers.toggle) {
    if (!isSelectable(row)) return { selection, outcome: "none" };
    const ids = new Set(selection.ids);
    if (modifiers.shift && selection.anchor !== null) {
      for (const each of rangeIds(rows, selection.anchor, id)) ids.add(each);
    } else if (ids.has(id)) {
      ids.delete(id);
    } else {
      ids.add(id);
    }
    return {
      selection: { ids, anchor: id, quietUntil: selection.quietUntil },
      outcome: "select",
    };
  }
  if (selection.ids.size > 1) {
    return {
      selection: { ...emptySelection, quietUntil: now + QUIET_AFTER_CLEAR_MS },
      outcome: "none",
    };
  }
  if (now < selection.quietUntil) return { selection, outcome: "none" };
  return { selection: { ...emptySelection, anchor: id }, outcome: "edit" };
}

export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export function rectFromPoints(
  a: { x: number; y: number },
  b: { x: number; y: number },
): Rect {
  return {
    left: Math.min(a.x, b.x),
    top: Math.min(a.y, b.y),
    right: Math.max(a.x, b.x),
    bottom: Math.max(a.y, b.y),
  };
}

export function marqueeStarted(
  start: { x: number; y: number },
  now: { x: number; y: number },
): boolean {
  return Math.hypot(now.x - start.x, now.y - start.y) >= MARQUEE_MIN_PX;
}

function touches(a: Rect, b: Rect): boolean {
  return (
    a.left <= b.right &&
    b.left <= a.right &&
    a.top <= b.bottom &&
    b.top <= a.bottom
  );
}

// The selection while a marquee is drawn: the rows it touches, added to the selection held when
// the drag began if the drag began with Ctrl or Cmd.
export function marqueeSelection(
  base: Selection,
  additive: boolean,
  marquee: Rect,
  rows: readonly (SelectableRow & { rect: Rect })[],
): Selection {
  const ids = new Set(additive ? base.ids : []);
  for (const row of rows) {
    if (isSelectable(row) && touches(marquee, row.rect)) ids.add(row.id);
  }
  return { ids, anchor: base.anchor, quietUntil: base.quietUntil };
}

// Drops the ids the host was asked about (`asked`) and no longer lists as selectable rows
// (`kept`): their rows vanished or were invoiced. Ids selected after the question stay.
export function keepSelectable(
  selection: Selection,
  asked: readonly string[],
  kept: readonly string[],
): Selection {
  const keep = new Set(kept);
  const gone = new Set(asked.filter((id) => !keep.has(id)));
  const ids = new Set([...selection.ids].filter((id) => !gone.has(id)));
  if (ids.size === selection.ids.size) return selection;
  return { ...selection, ids };
}

// Adds `ids` (a range the host worked out over rows the page may not hold) and moves the anchor.
export function addRange(
  selection: Selection,
  ids: readonly string[],
  anchor: string,
): Selection {
  return { ...selection, ids: new Set([...selection.ids, ...ids]), anchor };
}

// "Select all": every selectable row, or none when all of them are selected already.
export function selectAllOrNone(
  selection: Selection,
  selectable: readonly string[],
): Selection {
  const all = selectable.every((id) => selection.ids.has(id));
  if (all) return { ...selection, ids: new Set() };
  return { ...selection, ids: new Set(selectable) };
}
