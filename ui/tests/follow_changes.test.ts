import { afterEach, describe, expect, it, vi } from "vitest";

const events = vi.hoisted(() => ({
  handlers: new Set<(event: { name: string; payload: unknown }) => void>(),
}));
vi.mock("../src/bridge/client", () => ({
  onEvent: (handler: (event: { name: string; payload: unknown }) => void) => {
    events.handlers.add(handler);
    return () => events.handlers.delete(handler);
  },
}));

const { onStateChange, ownChange } =
  await import("../src/state/follow_changes");

function hostAnnounces(payload: unknown) {
  for (const handler of [...events.handlers])
    handler({ name: "state-changed", payload });
}

const own = { changed: ["activeTimer", "selectedProjectId"] };

describe("the page's own changes", () => {
  let stop: (() => void) | null = null;
  afterEach(() => stop?.());

  // What a view following the timer hears for one operation: each view must ask once.
  it.each<[string, unknown, unknown, unknown[]]>([
    [
      "announced by the host as it applied it, narrower than expected",
      { changed: ["activeTimer"] },
      { timer: {} },
      [{ changed: ["activeTimer"] }],
    ],
    ["not announced by the host", null, { timer: {} }, [own]],
    ["refused", null, undefined, []],
  ])("%s", async (_name, announcement, answer, heard) => {
    const changes: unknown[] = [];
    stop = onStateChange(
      () => ({ activeTimer: "all" }),
      (change) => changes.push(change),
    );
    await ownChange(async () => {
      if (announcement !== null) hostAnnounces(announcement);
      return answer;
    }, own);
    expect(changes).toEqual(heard);
  });
});
