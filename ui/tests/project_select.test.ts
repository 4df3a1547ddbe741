// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from "vitest";

// Each selection waits until the test lets the host answer or refuse it.
const host = vi.hoisted(() => ({
  projectSelect: vi.fn(),
  settle: [] as ((ok: boolean) => void)[],
}));
vi.mock("../src/bridge/masterdata_api", () => ({
  projectSelect: host.projectSelect,
}));
vi.mock("../src/notices/notices.svelte", () => ({
  runOperation: (call: () => Promise<unknown>) => call().catch(() => undefined),
}));
vi.mock("../src/bridge/client", () => ({ onEvent: () => () => {} }));

const { selectProject } = await import("../src/projects/project_actions");
const { workspace } = await import("../src/state/workspace.svelte");

beforeEach(() => {
  host.settle = [];
  host.projectSelect.mockImplementation(
    (id: string) =>
      new Promise((resolve, reject) =>
        host.settle.push((ok) =>
          ok ? resolve({ selectedProjectId: id }) : reject("refused"),
        ),
      ),
  );
  workspace.selectedProjectId = "a";
});

describe("selecting a project", () => {
  // [case, timer's project, host agrees, shown while asking, shown after]
  it.each<[string, string | null, boolean, string, string]>([
    ["no timer, agreed", null, true, "b", "b"],
    ["no timer, refused", null, false, "b", "a"],
    ["timer on the chosen project", "b", true, "b", "b"],
    ["timer on another project, refused", "a", false, "a", "a"],
    ["timer on another project, agreed meanwhile", "a", true, "a", "b"],
  ])("%s", async (_name, timer, agrees, whileAsking, after) => {
    workspace.timerProjectId = timer;
    const selected = selectProject("b");
    expect(workspace.selectedProjectId).toBe(whileAsking);
    host.settle[0](agrees);
    expect(await selected).toBe(agrees);
    expect(workspace.selectedProjectId).toBe(after);
  });

  it("a refusal leaves a selection made since", async () => {
    workspace.timerProjectId = null;
    const first = selectProject("b");
    const second = selectProject("c");
    host.settle[0](false);
    await first;
    expect(workspace.selectedProjectId).toBe("c");
    host.settle[1](true);
    await second;
    expect(workspace.selectedProjectId).toBe("c");
  });
});
