// @vitest-environment node
import { describe, expect, it } from "vitest";
import { menuPosition } from "../src/components/menu_position";

const viewport = { width: 800, height: 600 };
const menu = { width: 200, height: 150 };

describe("menuPosition", () => {
  it.each([
    [
      "below the trigger when there is room",
      { left: 100, top: 20 },
      { left: 100, top: 56 },
    ],
    [
      "above when the bottom is too near",
      { left: 100, top: 500 },
      { left: 100, top: 346 },
    ],
    [
      "shifted left at the right edge",
      { left: 750, top: 20 },
      { left: 592, top: 56 },
    ],
    ["kept off the left edge", { left: -40, top: 20 }, { left: 8, top: 56 }],
  ])("places the menu %s", (_, at, expected) => {
    const trigger = { ...at, width: 32, height: 32 };
    expect(menuPosition(trigger, menu, viewport)).toEqual(expected);
  });

  it("stays inside a window too short for either side", () => {
    const placed = menuPosition(
      { left: 10, top: 60, width: 32, height: 32 },
      menu,
      { width: 800, height: 180 },
    );
    expect(placed.top).toBeGreaterThanOrEqual(8);
    expect(placed.top + menu.height).toBeLessThanOrEqual(180 - 8 + 1e-9);
  });
});
