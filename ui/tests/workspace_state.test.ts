// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from "vitest";

// The bridge is replaced by answers the test releases in any order.
const bridge = vi.hoisted(() => {
  const handlers = new Set<
    (event: { name: string; payload: unknown }) => void
  >();
  return {
    handlers,
    stateSummary: vi.fn(),
    workspaceCapabilities: vi.fn(),
    settingsGet: vi.fn(),
    companyGet: vi.fn(),
    projectsList: vi.fn(),
    onEvent: (handler: (event: { name: string; payload: unknown }) => void) => {
      handlers.add(handler);
      return () => handlers.delete(handler);
    },
  };
});
vi.mock("../src/bridge/api", () => ({
  stateSummary: bridge.stateSummary,
  workspaceCapabilities: bridge.workspaceCapabilities,
}));
vi.mock("../src/bridge/masterdata_api", () => ({
  settingsGet: bridge.settingsGet,
  companyGet: bridge.companyGet,
  projectsList: bridge.projectsList,
}));
vi.mock("../src/bridge/client", () => ({ onEvent: bridge.onEvent }));

const { workspace, refreshWorkspace, followWorkspace } =
  await import("../src/state/workspace.svelte");

function project(id: string) {
  return { id, name: id, color: null, archived: false, totalMs: 0 };
}

// Each call of projectsList waits until the test settles it.
const pendingLists: Array<(value: unknown) => void> = [];

beforeEach(() => {
  pendingLists.length = 0;
  bridge.stateSummary.mockResolvedValue({ workspace: { name: "" } });
  bridge.workspaceCapabilities.mockResolvedValue({
    capabilities: { invoicing: true },
    features: { invoicing: false },
  });
  bridge.settingsGet.mockResolvedValue({ showHeaderClock: true });
  bridge.companyGet.mockResolvedValue({ name: "" });
  bridge.projectsList.mockImplementation(
    () => new Promise((resolve) => pendingLists.push(resolve)),
  );
});

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("the workspace picture", () => {
  // The host runs these queries one after the other and replies in that order: an answer that
  // arrives later describes a later state, whichever request went out first.
  it("takes answers in the order they arrive", async () => {
    const first = refreshWorkspace();
    const second = refreshWorkspace();
    pendingLists[1]({
      selectedProjectId: "b",
      timerProjectId: null,
      projects: [project("b")],
    });
    await second;
    pendingLists[0]({
      selectedProjectId: "a",
      timerProjectId: null,
      projects: [project("a")],
    });
    await first;
    expect(workspace.selectedProject?.id).toBe("a");
    expect(workspace.hasProjects).toBe(true);
    expect(workspace.loaded).toBe(true);
  });

  it("asks again on state-changed and stops when no longer followed", async () => {
    const stop = followWorkspace();
    await settle();
    pendingLists.shift()!({
      selectedProjectId: null,
      timerProjectId: null,
      projects: [],
    });
    await settle();
    expect(workspace.hasProjects).toBe(false);
    expect(workspace.selectedProject).toBeNull();

    for (const handler of bridge.handlers)
      handler({ name: "state-changed", payload: {} });
    await settle();
    pendingLists.shift()!({
      selectedProjectId: "c",
      timerProjectId: "c",
      projects: [project("c")],
    });
    await settle();
    expect(workspace.timerProjectId).toBe("c");

    stop();
    expect(bridge.handlers.size).toBe(0);
  });

  it.each<[string, unknown, string[]]>([
    ["the company", { changed: ["company"] }, ["companyGet"]],
    [
      "the settings",
      { changed: ["settings"] },
      ["settingsGet", "stateSummary"],
    ],
    [
      "an entry",
      { changed: ["entries"], ids: { entries: ["e1"] } },
      ["stateSummary"],
    ],
    ["the timer", { changed: ["activeTimer"] }, ["projectsList"]],
    ["the blocked areas", { changed: ["blockedAreas"] }, []],
  ])(
    "a change of %s asks again only for what holds it",
    async (_name, payload, asked) => {
      const stop = followWorkspace();
      await settle();
      pendingLists.shift()!({
        selectedProjectId: null,
        timerProjectId: null,
        projects: [],
      });
      await settle();
      const queries = {
        stateSummary: bridge.stateSummary,
        settingsGet: bridge.settingsGet,
        companyGet: bridge.companyGet,
        projectsList: bridge.projectsList,
        workspaceCapabilities: bridge.workspaceCapabilities,
      };
      for (const query of Object.values(queries)) query.mockClear();
      for (const handler of bridge.handlers)
        handler({ name: "state-changed", payload });
      await settle();
      stop();
      const called = Object.entries(queries)
        .filter(([, query]) => query.mock.calls.length > 0)
        .map(([name]) => name);
      expect(called.sort()).toEqual([...asked].sort());
    },
  );

  it("a part whose asking fails keeps what it had and marks the failure until it answers again", async () => {
    const lists = [
      {
        selectedProjectId: "d",
        timerProjectId: null,
        projects: [project("d")],
      },
    ];
    bridge.projectsList.mockImplementation(() => Promise.resolve(lists[0]));
    bridge.companyGet.mockResolvedValue({ name: "Old" });
    await refreshWorkspace();
    bridge.companyGet.mockRejectedValue({ error: "internalError" });
    await refreshWorkspace();
    expect(workspace.failed).toBe(true);
    expect(workspace.company?.name).toBe("Old");
    expect(workspace.selectedProject?.id).toBe("d");
    bridge.companyGet.mockResolvedValue({ name: "New" });
    await refreshWorkspace();
    expect(workspace.failed).toBe(false);
    expect(workspace.company?.name).toBe("New");
  });

  it.each([
    ["invoicing", false],
    ["tracking", true],
  ])(
    "allows the area %s: %s (areas not named are allowed)",
    async (area, allowed) => {
      const loaded = refreshWorkspace();
      pendingLists[0]({
        selectedProjectId: null,
        timerProjectId: null,
        projects: [],
      });
      await loaded;
      expect(workspace.allows(area)).toBe(allowed);
    },
  );
});
