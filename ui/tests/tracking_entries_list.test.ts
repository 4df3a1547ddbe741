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

function view(
  timer: Record<string, unknown> | null = null,
  rows = [row("e1"), row("e2", { invoiced: true }), row("e3")],
  projectId = "project_a",
) {
  return {
    projectId,
    projectName: "Website",
    rows,
    timer,
    activityFilter: "all",
    activityOptions: [],
    sums: { filteredMs: 5400000, projectTotalMs: 9000000 },
    empty: null,
    filtersSet: false,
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

beforeEach(async () => {
  vi.useFakeTimers({ now: NOW });
  await startWithLocale("en");
  for (const mock of Object.values(tracking)) mock.mockReset();
  tracking.trackingView.mockResolvedValue(view());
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
    tracking.trackingView.mockResolvedValue(view(timer));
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
  tracking.trackingView.mockResolvedValue(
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

  // Lets the page build batch after batch until it adds no more rows.
  async function buildAll() {
    let before = -1;
    while (before !== shownIds().length) {
      before = shownIds().length;
      vi.advanceTimersByTime(1000);
      await settle();
    }
  }

  async function refresh(answer: ReturnType<typeof view>) {
    tracking.trackingView.mockResolvedValue(answer);
    for (const handler of [...events]) handler({ name: "state-changed" });
    await settle();
  }

  it("shows its first rows at once and, once the workspace stands, every row in order; a refresh keeps them, another project starts over", async () => {
    workspace.loaded = false;
    tracking.trackingView.mockResolvedValue(view(null, rowsOf(ids(100))));
    await show();
    const first = shownIds();
    expect(first.length).toBeGreaterThan(0);
    expect(first.length).toBeLessThan(100);
    expect(first).toEqual(ids(first.length));

    await buildAll();
    expect(shownIds()).toEqual(first);

    workspace.loaded = true;
    await settle();
    await buildAll();
    expect(shownIds()).toEqual(ids(100));

    await refresh(view(null, rowsOf(ids(99, 1))));
    expect(shownIds()).toEqual(ids(99, 1));

    await refresh(view(null, rowsOf(ids(100)), "project_b"));
    expect(shownIds()).toEqual(first);
    await buildAll();
    expect(shownIds()).toEqual(ids(100));
  });
});
