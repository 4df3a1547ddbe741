import { flushSync, mount, unmount } from "svelte";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const tracking = vi.hoisted(() => ({
  trackingView: vi.fn(),
  entryDelete: vi.fn(),
  entriesDelete: vi.fn(),
  entryUpdate: vi.fn(),
  timerRestartEntry: vi.fn(),
}));
vi.mock("../src/bridge/tracking_api", () => tracking);
const events = vi.hoisted(() => new Set<(event: { name: string }) => void>());
vi.mock("../src/bridge/client", () => ({
  onEvent: (handler: (event: { name: string }) => void) => {
    events.add(handler);
    return () => events.delete(handler);
  },
}));

const { default: EntriesList } =
  await import("../src/tracking/EntriesList.svelte");
const { default: ConfirmHost } =
  await import("../src/components/ConfirmHost.svelte");
const { workspace } = await import("../src/state/workspace.svelte");
const { currentNotice } = await import("../src/notices/notices.svelte");
const { answerConfirm } = await import("../src/components/confirm.svelte");
const { startWithLocale } = await import("../src/i18n");

const NOW = new Date(2026, 2, 11, 10, 0, 0).getTime();

function row(id: string, changes: Record<string, unknown> = {}) {
  return {
    id,
    startTime: NOW - 7200000,
    durationMs: 1800000,
    note: `Note ${id}`,
    sameAsPrevious: false,
    billable: true,
    invoiced: false,
    invoiceId: null,
    activityId: null,
    activityName: null,
    activityArchived: false,
    managed: false,
    ...changes,
  };
}

type Row = ReturnType<typeof row>;

// The host's view of a list of `rows`: it answers the window asked for.
function view(
  timer: Record<string, unknown> | null = null,
  rows: Row[] = [row("e1"), row("e2", { invoiced: true }), row("e3")],
  projectId = "project_a",
) {
  return (
    _query: unknown,
    window: {
      from: number;
      to: number;
      selectedIds?: string[];
      anchorId?: string;
    },
  ) => {
    const selectable = new Set(
      rows.filter((each) => !each.invoiced).map((each) => each.id),
    );
    const anchor = rows.findIndex((each) => each.id === window.anchorId);
    return Promise.resolve({
      projectId,
      projectName: "Website",
      from: window.from,
      count: rows.length,
      rows: rows.slice(window.from, window.to),
      selectedIds: (window.selectedIds ?? []).filter((id) =>
        selectable.has(id),
      ),
      anchorIndex: anchor >= 0 ? anchor : null,
      timer,
      activityFilter: "all",
      activityOptions: [],
      sums: { filteredMs: 5400000, projectTotalMs: 9000000 },
      empty: null,
      filtersSet: false,
    });
  };
}

let mounted: ReturnType<typeof mount>[] = [];

async function settle() {
  for (let i = 0; i < 10; i++) await Promise.resolve();
  flushSync();
}

const rowElement = (id: string) =>
  document.querySelector<HTMLElement>(`[data-entry-id="${id}"]`)!;

// A button of the open dialog (the rows have delete buttons of the same name).
function dialogButton(name: string): HTMLButtonElement {
  const found = [
    ...document.querySelectorAll<HTMLButtonElement>("[role=dialog] button"),
  ].find((each) => each.textContent?.trim() === name);
  if (!found) throw new Error(`no dialog button ${name}`);
  return found;
}

function click(element: HTMLElement, init: MouseEventInit = {}) {
  element.dispatchEvent(new MouseEvent("click", { bubbles: true, ...init }));
  flushSync();
}

async function show(settings: Record<string, unknown> = {}) {
  workspace.settings = {
    confirmEntryDelete: true,
    ...settings,
  } as typeof workspace.settings;
  mounted = [
    mount(EntriesList, { target: document.body }),
    mount(ConfirmHost, { target: document.body }),
  ];
  await settle();
}

// The page's layout is not computed here; nothing is ever resized.
vi.stubGlobal(
  "ResizeObserver",
  class {
    observe() {}
    disconnect() {}
  },
);

beforeEach(async () => {
  vi.useFakeTimers({ now: NOW });
  await startWithLocale("en");
  for (const mock of Object.values(tracking)) mock.mockReset();
  tracking.trackingView.mockImplementation(view());
  HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
    this.open = true;
  };
  HTMLDialogElement.prototype.close ??= function (this: HTMLDialogElement) {
    this.open = false;
  };
});

afterEach(() => {
  answerConfirm(false);
  for (const component of mounted) unmount(component);
  events.clear();
  mounted = [];
  document.body.innerHTML = "";
  vi.useRealTimers();
});

describe("deleting an entry", () => {
  it.each([
    ["the removal succeeds", true],
    ["the removal fails, so the mark clears", false],
  ])("asks, marks the row for 720 ms, then removes: %s", async (_name, ok) => {
    if (ok)
      tracking.entryDelete.mockResolvedValue({
        entry: row("e1"),
        notice: { key: "entries.notices.deleted", params: {} },
      });
    else
      tracking.entryDelete.mockRejectedValue({
        error: "errors.entryNotFound",
        message: "The time entry was not found.",
      });
    await show();
    click(rowElement("e1").querySelector('[data-help="entries.delete"]')!);
    await settle();
    click(dialogButton("Delete"));
    await settle();
    expect(rowElement("e1").classList.contains("deleting")).toBe(true);
    vi.advanceTimersByTime(719);
    expect(tracking.entryDelete).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    await settle();
    expect(tracking.entryDelete).toHaveBeenCalledWith("e1");
    expect(currentNotice()?.message).toBe(
      ok ? "Time entry deleted." : "The time entry was not found.",
    );
    expect(rowElement("e1").classList.contains("deleting")).toBe(false);
  });

  it("without the confirmation setting it does not ask", async () => {
    tracking.entryDelete.mockResolvedValue({ entry: row("e1"), notice: null });
    await show({ confirmEntryDelete: false });
    click(rowElement("e1").querySelector('[data-help="entries.delete"]')!);
    await settle();
    expect(document.querySelector("[role=dialog]")).toBeNull();
    vi.advanceTimersByTime(720);
    await settle();
    expect(tracking.entryDelete).toHaveBeenCalledWith("e1");
  });
});

describe("the main view's refusals", () => {
  it.each([
    [
      "an invoiced entry",
      null,
      "e2",
      "Invoiced entries are locked. Cancel the invoice first.",
    ],
    [
      "any entry while a timer runs",
      { startedAt: NOW - 1000, onProject: false, inFilter: false },
      "e1",
      "Entries cannot be edited while a timer is running.",
    ],
  ])("refuses to edit %s", async (_name, timer, id, message) => {
    tracking.trackingView.mockImplementation(view(timer));
    await show();
    click(rowElement(id).querySelector(".what")!);
    expect(document.querySelector("[data-entry-dialog]")).toBeNull();
    expect(currentNotice()).toMatchObject({ type: "error", message });
  });
});

describe("selection by keyboard", () => {
  it("Escape clears; Space selects; Delete asks for the selected entries and deletes them at once", async () => {
    tracking.entriesDelete.mockResolvedValue({
      deleted: ["e1", "e3"],
      skipped: 0,
      notice: { key: "entries.notices.batchDeleted", params: { count: 2 } },
    });
    await show();
    click(rowElement("e1"), { ctrlKey: true });
    click(rowElement("e3"), { ctrlKey: true });
    expect(document.body.textContent).toContain("2 entries");
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    flushSync();
    expect(document.body.textContent).not.toContain("2 entries");

    rowElement("e1").dispatchEvent(
      new KeyboardEvent("keydown", { key: " ", bubbles: true }),
    );
    rowElement("e3").dispatchEvent(
      new KeyboardEvent("keydown", { key: " ", shiftKey: true, bubbles: true }),
    );
    flushSync();
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Delete" }));
    await settle();
    expect(document.body.textContent).toContain(
      "Really delete 2 selected entries?",
    );
    click(dialogButton("Delete"));
    await settle();
    expect(tracking.entriesDelete).toHaveBeenCalledWith(["e1", "e3"]);
    expect(currentNotice()?.message).toBe("2 entries deleted.");
  });
});

it("adds the live time to the sums while the timer runs for this project", async () => {
  tracking.trackingView.mockImplementation(
    view({
      startedAt: NOW - 600000,
      note: "Live",
      activityId: null,
      activityName: null,
      billable: true,
      onProject: true,
      inFilter: false,
    }),
  );
  await show();
  expect(document.querySelector("[data-live-duration]")?.textContent).toBe(
    "00:10:00",
  );
  expect(document.querySelector('[data-sum="filtered"]')?.textContent).toBe(
    "01:30:00",
  );
  expect(document.querySelector('[data-sum="project"]')?.textContent).toBe(
    "02:40:00",
  );
});

describe("a long list", () => {
  const ids = (count: number, from = 0) =>
    Array.from({ length: count }, (_, index) => `e${from + index}`);
  const shownIds = () =>
    [...document.querySelectorAll<HTMLElement>("[data-entry-id]")].map(
      (element) => element.dataset.entryId,
    );
  const rowsOf = (list: string[]) => list.map((id) => row(id));
  const windows = () =>
    tracking.trackingView.mock.calls.map(([, window]) => [
      window.from,
      window.to,
    ]);

  function changed(payload: unknown) {
    for (const handler of [...events])
      handler({ name: "state-changed", payload } as never);
  }

  it("builds only the rows on screen and asks only for a block of them, whatever the length", async () => {
    tracking.trackingView.mockImplementation(view(null, rowsOf(ids(5000))));
    await show();
    const shown = shownIds();
    expect(shown.length).toBeGreaterThan(0);
    expect(shown.length).toBeLessThan(60);
    expect(shown).toEqual(ids(shown.length));
    expect(windows()).toEqual([[0, 50]]);
    expect(
      document.querySelector("[role=grid]")?.getAttribute("aria-rowcount"),
    ).toBe("5000");
  });

  it("asks again for a change of what it shows, and only for that", async () => {
    tracking.trackingView.mockImplementation(view(null, rowsOf(ids(100))));
    await show();
    tracking.trackingView.mockClear();
    changed({ changed: ["customers"] });
    changed({ changed: ["projects"], ids: { projects: ["project_b"] } });
    await settle();
    expect(tracking.trackingView).not.toHaveBeenCalled();

    tracking.trackingView.mockImplementation(view(null, rowsOf(ids(99, 1))));
    changed({ changed: ["entries"], ids: { entries: ["e0"] } });
    await settle();
    expect(windows()).toEqual([[0, 50]]);
    expect(shownIds()[0]).toBe("e1");
  });

  it("keeps the selection when the list is asked again, minus the rows the host no longer lists", async () => {
    tracking.trackingView.mockImplementation(view(null, rowsOf(ids(100))));
    await show();
    click(rowElement("e1"), { ctrlKey: true });
    click(rowElement("e2"), { ctrlKey: true });
    expect(document.body.textContent).toContain("2 entries");
    tracking.trackingView.mockImplementation(
      view(null, [
        row("e0"),
        row("e1", { invoiced: true }),
        ...rowsOf(ids(98, 2)),
      ]),
    );
    changed({ changed: ["entries"] });
    await settle();
    expect(tracking.trackingView.mock.lastCall?.[1].selectedIds).toEqual([
      "e1",
      "e2",
    ]);
    expect(document.body.textContent).toContain("1 entry");
    expect(rowElement("e2").getAttribute("aria-selected")).toBe("true");
  });

  it("Shift reaches an anchor beyond the rows at hand through the rows between them", async () => {
    tracking.trackingView.mockImplementation(view(null, rowsOf(ids(100))));
    await show();
    click(rowElement("e1"), { ctrlKey: true });
    // A hundred newer entries push the anchor out of the block the page holds.
    const newer = rowsOf(ids(100, 1000));
    tracking.trackingView.mockImplementation(
      view(null, [...newer, ...rowsOf(ids(100))]),
    );
    changed({ changed: ["entries"] });
    await settle();
    expect(rowElement("e1")).toBeNull();
    click(rowElement("e1002"), { shiftKey: true });
    await settle();
    expect(tracking.trackingView.mock.lastCall?.[1]).toEqual({
      from: 2,
      to: 102,
    });
    expect(document.body.textContent).toContain("100 entries");
  });
});
