import { flushSync, mount, unmount } from "svelte";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const tracking = vi.hoisted(() => ({
  timerGet: vi.fn(),
  timerStart: vi.fn(),
  timerStop: vi.fn(),
  timerEnforce: vi.fn(),
  timerSubtractBreak: vi.fn(),
  blockedAreasList: vi.fn(),
}));
const masterdata = vi.hoisted(() => ({ activitiesList: vi.fn() }));
const events = vi.hoisted(() => ({
  handlers: new Set<(event: { name: string; payload: unknown }) => void>(),
}));
vi.mock("../src/bridge/tracking_api", () => tracking);
vi.mock("../src/bridge/masterdata_api", () => masterdata);
vi.mock("../src/bridge/client", () => ({
  onEvent: (handler: (event: { name: string; payload: unknown }) => void) => {
    events.handlers.add(handler);
    return () => events.handlers.delete(handler);
  },
}));

const { default: TimerPanel } =
  await import("../src/tracking/TimerPanel.svelte");
const { workspace } = await import("../src/state/workspace.svelte");
const { startWithLocale } = await import("../src/i18n");

const NOW = new Date(2026, 2, 11, 10, 0, 0).getTime();
const project = {
  id: "project_a",
  name: "Website",
  color: null,
  archived: false,
  managed: false,
  customerId: null,
  defaultActivityId: "activity_b" as string | null,
  hourlyRate: 0,
  budget: null,
  totalMs: 0,
};
const activity = (id: string, archived = false) => ({
  id,
  projectId: null,
  name: id,
  billable: true,
  hourlyRate: null,
  archived,
  createdAt: 0,
  updatedAt: null,
});
const runningTimer = {
  projectId: "project_a",
  activityId: "activity_b",
  startedAt: NOW - 3661000,
  note: "Layout",
  billable: true,
  projectName: "Website",
  activityName: "Design",
};

let component: ReturnType<typeof mount> | null = null;

async function settle() {
  for (let i = 0; i < 10; i++) await Promise.resolve();
  flushSync();
}

function stateChanged() {
  for (const handler of [...events.handlers])
    handler({ name: "state-changed", payload: {} });
}

const $ = <T extends Element>(selector: string) =>
  document.querySelector<T>(selector)!;

async function show(selected: typeof project | null) {
  workspace.projects = selected ? [selected] : [];
  workspace.selectedProjectId = selected?.id ?? null;
  component = mount(TimerPanel, { target: document.body });
  await settle();
}

beforeEach(async () => {
  vi.useFakeTimers({ now: NOW });
  await startWithLocale("en");
  for (const mock of [...Object.values(tracking), masterdata.activitiesList])
    mock.mockReset();
  tracking.timerGet.mockResolvedValue({ timer: null });
  tracking.timerEnforce.mockResolvedValue({ stopped: null, notice: null });
  masterdata.activitiesList.mockResolvedValue({
    activityScope: "global",
    activities: [activity("activity_a"), activity("activity_b")],
  });
  workspace.settings = {
    idleNudgeEnabled: true,
    idleNudgeMinutes: 15,
  } as typeof workspace.settings;
});

afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
  vi.useRealTimers();
});

describe("the timer panel", () => {
  it("cannot start without a selected project and says why", async () => {
    await show(null);
    const start = $<HTMLButtonElement>('[data-timer-toggle="start"]');
    expect(start.disabled).toBe(true);
    expect(start.dataset.lockReason).toBe("no-project");
  });

  it.each<[string, string | null, boolean[], string]>([
    [
      "the project's default while it is active",
      "activity_b",
      [false, false],
      "activity_b",
    ],
    ["else the first active one", "activity_b", [false, true], "activity_a"],
    [
      "else the first active one, without a default",
      null,
      [true, false],
      "activity_b",
    ],
    ["else none", "activity_a", [true, true], ""],
  ])("offers %s", async (_name, defaultActivityId, archived, expected) => {
    masterdata.activitiesList.mockResolvedValue({
      activityScope: "global",
      activities: [
        activity("activity_a", archived[0]),
        activity("activity_b", archived[1]),
      ],
    });
    await show({ ...project, defaultActivityId });
    expect($<HTMLSelectElement>('[data-help="timer.activity"]').value).toBe(
      expected,
    );
  });

  it("shows what runs and counts its time every quarter second", async () => {
    tracking.timerGet.mockResolvedValue({ timer: runningTimer });
    await show(project);
    expect($("[data-timer-running]").textContent).toBe("Website - Design");
    expect($("[data-timer-elapsed]").textContent?.trim()).toBe("01:01:01");
    vi.advanceTimersByTime(750);
    flushSync();
    expect($("[data-timer-elapsed]").textContent?.trim()).toBe("01:01:01");
    vi.advanceTimersByTime(250);
    flushSync();
    expect($("[data-timer-elapsed]").textContent?.trim()).toBe("01:01:02");
    const note = $<HTMLInputElement>('[data-help="timer.note"]');
    expect([note.value, note.disabled]).toEqual(["Layout", true]);
  });

  it("starts with the note and chosen activity, and stopping clears the note", async () => {
    await show(project);
    const note = $<HTMLInputElement>('[data-help="timer.note"]');
    note.value = "Layout";
    note.dispatchEvent(new Event("input", { bubbles: true }));
    const select = $<HTMLSelectElement>('[data-help="timer.activity"]');
    select.value = "activity_a";
    select.dispatchEvent(new Event("change", { bubbles: true }));
    tracking.timerStart.mockResolvedValue({
      timer: runningTimer,
      notice: { key: "timer.notices.started", params: {} },
    });
    $<HTMLButtonElement>('[data-timer-toggle="start"]').click();
    await settle();
    expect(tracking.timerStart).toHaveBeenCalledWith({
      note: "Layout",
      activityId: "activity_a",
    });
    // The answer shows the running timer without asking the host again.
    expect($("[data-timer-running]").textContent).toBe("Website - Design");

    tracking.timerGet.mockResolvedValue({ timer: runningTimer });
    stateChanged();
    await settle();
    tracking.timerStop.mockResolvedValue({
      entry: {},
      notice: { key: "timer.notices.stopped", params: {} },
    });
    $<HTMLButtonElement>('[data-timer-toggle="stop"]').click();
    tracking.timerGet.mockResolvedValue({ timer: null });
    stateChanged();
    await settle();
    expect($<HTMLInputElement>('[data-help="timer.note"]').value).toBe("");
  });

  it("asks the host to enforce blocked areas at once, every 15 s and when shown again", async () => {
    await show(project);
    expect(tracking.timerEnforce).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(15000);
    expect(tracking.timerEnforce).toHaveBeenCalledTimes(2);
    document.dispatchEvent(new Event("visibilitychange"));
    expect(tracking.timerEnforce).toHaveBeenCalledTimes(3);
  });
});
