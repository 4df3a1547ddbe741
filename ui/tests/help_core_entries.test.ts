import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const state = vi.hoisted(() => ({
  workspace: {
    projects: [
      { id: "p-rated", hourlyRate: 80 },
      { id: "p-free", hourlyRate: 0 },
    ],
    company: { currency: "EUR" },
  },
}));
vi.mock("../src/state/workspace.svelte", () => state);

const { startWithLocale } = await import("../src/i18n");
await import("../src/help/core_entries");
const { helpRegistry } = await import("../src/help/registry");
const { TipController } = await import("../src/help/tip_controller");
type TipView = import("../src/help/tip_controller").TipView;

let shown: TipView | null = null;
let detach: () => void;

beforeEach(async () => {
  vi.useFakeTimers();
  await startWithLocale("en");
  shown = null;
  detach = new TipController(document, {
    config: () => ({ enabled: true, delayMs: 0, showDisabledHints: true }),
    show: (view) => (shown = view),
  }).attach();
});

afterEach(() => {
  detach();
  vi.useRealTimers();
});

function hoverProject(id: string) {
  document.body.innerHTML = `<ul><li data-project-id="${id}"><button data-help="sidebar.project">Website</button></li></ul>`;
  document
    .querySelector("button")!
    .dispatchEvent(new MouseEvent("pointerover", { bubbles: true }));
  vi.advanceTimersByTime(0);
}

describe("the program's own live help", () => {
  it("registers without diagnostics", () => {
    expect(helpRegistry.diagnostics()).toEqual([]);
    expect(helpRegistry.get("settings.sections.general")?.placement).toBe(
      "right",
    );
  });

  it.each([
    ["p-rated", "Hourly rate: €80.00"],
    ["p-free", null],
    ["p-gone", null],
  ])("tells the hourly rate of project %s beside its row", (id, live) => {
    hoverProject(id);
    expect(shown).toMatchObject({
      id: "sidebar.project",
      placement: "right",
      live,
    });
  });
});
