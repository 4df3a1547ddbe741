// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  clickRow,
  emptySelection,
  keepSelectable,
  marqueeSelection,
  marqueeStarted,
  rectFromPoints,
  type Selection,
  type SelectableRow,
} from "../src/tracking/selection";

// Newest first, as the list shows them: a live row, open rows and one invoiced row.
const rows: SelectableRow[] = [
  { id: "live", live: true, invoiced: false },
  { id: "e1", live: false, invoiced: false },
  { id: "e2", live: false, invoiced: true },
  { id: "e3", live: false, invoiced: false },
  { id: "e4", live: false, invoiced: false },
];

const plain = { shift: false, toggle: false };
const shift = { shift: true, toggle: false };
const toggle = { shift: false, toggle: true };

function selected(ids: string[], anchor: string | null = null): Selection {
  return { ids: new Set(ids), anchor, quietUntil: 0 };
}

describe("clicking rows", () => {
  it.each<[string, Selection, string, typeof plain, string[], string]>([
    ["a plain click edits", emptySelection, "e1", plain, [], "edit"],
    [
      "Ctrl toggles a row in",
      selected(["e1"], "e1"),
      "e3",
      toggle,
      ["e1", "e3"],
      "select",
    ],
    [
      "Ctrl toggles a row out",
      selected(["e1", "e3"], "e1"),
      "e3",
      toggle,
      ["e1"],
      "select",
    ],
    [
      "Shift adds the range from the anchor, skipping the invoiced row",
      selected(["e1"], "e1"),
      "e4",
      shift,
      ["e1", "e3", "e4"],
      "select",
    ],
    [
      "Shift works upwards too",
      selected(["e4"], "e4"),
      "e1",
      shift,
      ["e1", "e3", "e4"],
      "select",
    ],
    [
      "Shift without an anchor toggles",
      emptySelection,
      "e3",
      shift,
      ["e3"],
      "select",
    ],
    [
      "the live row never reacts",
      selected(["e1"], "e1"),
      "live",
      toggle,
      ["e1"],
      "none",
    ],
    [
      "an invoiced row cannot be selected",
      selected(["e1"], "e1"),
      "e2",
      toggle,
      ["e1"],
      "none",
    ],
    [
      "a plain click with several selected only clears",
      selected(["e1", "e3"], "e1"),
      "e4",
      plain,
      [],
      "none",
    ],
    [
      "a plain click with one selected clears and edits",
      selected(["e1"], "e1"),
      "e3",
      plain,
      [],
      "edit",
    ],
  ])("%s", (_name, before, id, modifiers, after, outcome) => {
    const result = clickRow(before, rows, id, modifiers, 1000);
    expect([...result.selection.ids].sort()).toEqual(after);
    expect(result.outcome).toBe(outcome);
  });

  it("a click within 600 ms after clearing a selection does not edit", () => {
    const cleared = clickRow(selected(["e1", "e3"]), rows, "e4", plain, 1000);
    expect(clickRow(cleared.selection, rows, "e4", plain, 1599).outcome).toBe(
      "none",
    );
    expect(clickRow(cleared.selection, rows, "e4", plain, 1600).outcome).toBe(
      "edit",
    );
  });
});

describe("marquee", () => {
  const laidOut = rows.map((row, index) => ({
    ...row,
    rect: { left: 0, right: 400, top: index * 30, bottom: index * 30 + 28 },
  }));

  it.each([
    [{ x: 3, y: 4 }, false],
    [{ x: 0, y: 5.9 }, false],
    [{ x: 0, y: 6 }, true],
    [{ x: -5, y: -4 }, true],
  ])("a drag to %o starts a marquee: %s", (to, started) => {
    expect(marqueeStarted({ x: 0, y: 0 }, to)).toBe(started);
  });

  it.each<
    [
      string,
      { x: number; y: number },
      { x: number; y: number },
      boolean,
      string[],
    ]
  >([
    [
      "touching rows are taken, live and invoiced skipped",
      { x: 10, y: 5 },
      { x: 50, y: 100 },
      false,
      ["e1", "e3"],
    ],
    [
      "dragging upwards hits the same rows",
      { x: 50, y: 100 },
      { x: 10, y: 5 },
      false,
      ["e1", "e3"],
    ],
    [
      "without Ctrl the earlier selection is replaced",
      { x: 10, y: 95 },
      { x: 50, y: 130 },
      false,
      ["e3", "e4"],
    ],
    [
      "with Ctrl it is added to",
      { x: 10, y: 125 },
      { x: 50, y: 130 },
      true,
      ["e0", "e4"],
    ],
    [
      "a marquee in the gap between rows hits nothing",
      { x: 10, y: 28.5 },
      { x: 50, y: 29.5 },
      false,
      [],
    ],
  ])("%s", (_name, a, b, additive, expected) => {
    const base = selected(["e0"], "e0");
    const result = marqueeSelection(
      base,
      additive,
      rectFromPoints(a, b),
      laidOut,
    );
    expect([...result.ids].sort()).toEqual(expected);
  });
});

it("after a re-query, the rows the host no longer lists as selectable leave the selection; rows selected meanwhile stay", () => {
  // Asked about e1, e3 and gone; e3 was invoiced and gone deleted since; e4 was selected while
  // the question was on its way.
  const kept = keepSelectable(
    selected(["e1", "e3", "gone", "e4"], "e1"),
    ["e1", "e3", "gone"],
    ["e1"],
  );
  expect([...kept.ids]).toEqual(["e1", "e4"]);
  expect(kept.anchor).toBe("e1");
  const same = selected(["e1"]);
  expect(keepSelectable(same, ["e1"], ["e1"])).toBe(same);
});
