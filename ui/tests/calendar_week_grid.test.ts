// @vitest-environment jsdom
import { flushSync, mount, unmount } from "svelte";
import { afterEach, describe, expect, it, vi } from "vitest";

const { default: WeekGrid } = await import("../src/calendar/WeekGrid.svelte");
const { registerDayAction } =
  await import("../src/calendar/calendar_extensions.svelte");
const { startWithLocale } = await import("../src/i18n");

const HOUR = 3600000;
const day = {
  date: "2026-06-02",
  start: 0,
  end: 24 * HOUR,
  clock: [
    [0, 0],
    [1440, 1440],
  ] as [number, number][],
  totalMs: HOUR,
  entries: [
    {
      item: 0,
      top: 540,
      bottom: 600,
      before: false,
      after: false,
      lane: 0,
      lanes: 1,
    },
  ],
  blocked: [],
};
const entry = {
  id: "e1",
  live: false,
  projectId: "p",
  activityId: null,
  activityName: null,
  startTime: 9 * HOUR,
  durationMs: HOUR,
  note: "Review",
  billable: true,
  invoiced: false,
  managed: false,
};

let component: ReturnType<typeof mount> | null = null;
afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
});

describe("the day columns", () => {
  it("show plugin day actions with the day's date and background items behind the entries", async () => {
    await startWithLocale("en");
    const run = vi.fn();
    const unregister = registerDayAction({
      key: "notes",
      label: () => "Notes",
      run,
    });
    component = mount(WeekGrid, {
      target: document.body,
      props: {
        range: {
          days: [day],
          entries: [entry],
          occurrences: [],
          totalMs: HOUR,
        },
        projects: [],
        workday: { start: 480, end: 1020 },
        highlighted: [],
        drawingBlocked: false,
        now: 10 * HOUR,
        background: [
          [
            {
              item: { start: 0, end: 0, label: "Standup", hue: 20 },
              top: 600,
              bottom: 630,
            },
          ],
        ],
        ondraw: () => {},
        onmove: async () => true,
        onrefused: () => {},
        onopen: () => {},
        onworkday: () => {},
        onmenu: () => {},
        onslot: () => {},
        onslotmenu: () => {},
      },
    });
    flushSync();
    const action = [...document.querySelectorAll("button")].find(
      (b) => b.textContent?.trim() === "Notes",
    );
    action!.click();
    expect(run).toHaveBeenCalledWith("2026-06-02");
    const item = document.querySelector<HTMLElement>(".background")!;
    expect(item.textContent?.trim()).toBe("Standup");
    expect(item.style.top).toBe("480px");
    // An hour is 44 pixels high: below 56 its details are only in the tooltip.
    const box = document.querySelector<HTMLElement>(
      '[data-calendar-box="e1"]',
    )!;
    expect(box.textContent).not.toContain("Review");
    expect(box.title).toContain("Review");
    // Hovered, the box shows its note beside it.
    box.dispatchEvent(new MouseEvent("pointerenter"));
    flushSync();
    expect(
      document.querySelector("[data-note-preview]")?.textContent?.trim(),
    ).toBe("Review");
    box.dispatchEvent(new MouseEvent("pointerleave"));
    flushSync();
    expect(document.querySelector("[data-note-preview]")).toBeNull();
    // The current time, 10:00, is a line across its day's column.
    expect(
      document.querySelector<HTMLElement>("[data-calendar-now]")!.style.top,
    ).toBe("480px");

    unregister();
    flushSync();
    expect(
      [...document.querySelectorAll("button")].some(
        (b) => b.textContent?.trim() === "Notes",
      ),
    ).toBe(false);
  });
});
