import { flushSync, mount, unmount } from "svelte";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../src/projects/project_actions", () => ({
  createProject: vi.fn(),
  deleteProject: vi.fn(),
  duplicateProject: vi.fn(),
  moveProject: vi.fn(),
  selectProject: vi.fn(),
}));

const { default: ProjectList } =
  await import("../src/projects/ProjectList.svelte");
const { workspace } = await import("../src/state/workspace.svelte");
const { startWithLocale } = await import("../src/i18n");

function project(id: string, archived = false) {
  return {
    id,
    name: `Project ${id}`,
    color: null,
    archived,
    managed: false,
    customerId: null,
    defaultActivityId: null,
    hourlyRate: 0,
    budget: null,
    totalMs: 3600000,
  };
}

const ids = (prefix: string, count: number) =>
  Array.from({ length: count }, (_, index) => `${prefix}${index}`);

const rowIds = (selector: string) =>
  [
    ...document.querySelectorAll<HTMLElement>(`${selector} [data-project-id]`),
  ].map((element) => element.dataset.projectId);

async function settle() {
  for (let i = 0; i < 10; i++) await Promise.resolve();
  flushSync();
}

// Lets the page build batch after batch until it adds no more rows.
async function buildAll() {
  let before = -1;
  while (before !== rowIds("*").length) {
    before = rowIds("*").length;
    vi.advanceTimersByTime(1000);
    await settle();
  }
}

let mounted: ReturnType<typeof mount> | null = null;

beforeEach(async () => {
  vi.useFakeTimers();
  await startWithLocale("en");
  workspace.loaded = true;
  workspace.timerProjectId = null;
  workspace.selectedProjectId = "a150";
});

afterEach(() => {
  if (mounted) unmount(mounted);
  mounted = null;
  document.body.innerHTML = "";
  vi.useRealTimers();
});

describe("a long project list", () => {
  it("shows its first rows at once, then every active row in order; a refresh keeps what is built", async () => {
    const active = ids("a", 200);
    workspace.projects = active.map((id) => project(id));
    mounted = mount(ProjectList, { target: document.body });
    await settle();
    const first = rowIds(".list");
    expect(first.length).toBeGreaterThan(0);
    expect(first.length).toBeLessThan(200);
    expect(first).toEqual(active.slice(0, first.length));

    await buildAll();
    expect(rowIds(".list")).toEqual(active);
    expect(
      document
        .querySelector('[data-project-id="a150"] .select')
        ?.getAttribute("aria-current"),
    ).toBe("true");

    workspace.projects = active.map((id) => project(id));
    await settle();
    expect(rowIds(".list")).toEqual(active);
  });

  it("builds the archived rows when their section is opened", async () => {
    workspace.projects = [
      ...ids("a", 3).map((id) => project(id)),
      ...ids("x", 5).map((id) => project(id, true)),
    ];
    mounted = mount(ProjectList, { target: document.body });
    await buildAll();
    const details = document.querySelector<HTMLDetailsElement>(".archived")!;
    expect(details.querySelector("summary")?.textContent).toContain("5");
    expect(rowIds(".archived")).toEqual([]);

    details.open = true;
    details.dispatchEvent(new Event("toggle"));
    await settle();
    expect(rowIds(".archived")).toEqual(ids("x", 5));
  });
});
