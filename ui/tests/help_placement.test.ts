// @vitest-environment node
import { describe, expect, it } from "vitest";
import { placeTip } from "../src/help/placement";

const viewport = { width: 800, height: 600 };
const tip = { width: 200, height: 60 };

describe("placeTip", () => {
  it.each([
    // anchor box, preferred side, expected side, expected top/left
    [
      "room above",
      { top: 300, left: 300, width: 100, height: 30 },
      "top",
      "top",
      232,
      250,
    ],
    [
      "no room above: flips below",
      { top: 20, left: 300, width: 100, height: 30 },
      "top",
      "bottom",
      58,
      250,
    ],
    [
      "no room on the right: flips left",
      { top: 300, left: 700, width: 80, height: 30 },
      "right",
      "left",
      285,
      492,
    ],
    [
      "near the left edge: clamped",
      { top: 300, left: 0, width: 40, height: 30 },
      "top",
      "top",
      232,
      8,
    ],
    [
      "near the right edge: clamped",
      { top: 300, left: 760, width: 40, height: 30 },
      "bottom",
      "bottom",
      338,
      592,
    ],
  ] as const)("%s", (_case, anchor, preferred, side, top, left) => {
    expect(placeTip(anchor, tip, viewport, preferred)).toEqual({
      placement: side,
      top,
      left,
    });
  });

  it("stays inside a viewport too small for any side", () => {
    const box = { top: 10, left: 10, width: 780, height: 580 };
    const position = placeTip(box, tip, viewport, "top");
    expect(position.top).toBeGreaterThanOrEqual(8);
    expect(position.top + tip.height).toBeLessThanOrEqual(viewport.height - 8);
    expect(position.left).toBeGreaterThanOrEqual(8);
    expect(position.left + tip.width).toBeLessThanOrEqual(viewport.width - 8);
  });
});
