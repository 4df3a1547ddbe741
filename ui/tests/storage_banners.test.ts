// @vitest-environment jsdom
import { flushSync, mount, unmount } from "svelte";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { LoadDamage } from "../src/bridge/api";

const bridge = vi.hoisted(() => {
  const handlers = new Set<
    (event: { name: string; payload: unknown }) => void
  >();
  return {
    handlers,
    storageDownloadRaw: vi.fn(),
    storageDownloadState: vi.fn(),
    onEvent: (handler: (event: { name: string; payload: unknown }) => void) => {
      handlers.add(handler);
      return () => handlers.delete(handler);
    },
  };
});
vi.mock("../src/bridge/api", () => ({
  storageDownloadRaw: bridge.storageDownloadRaw,
  storageDownloadState: bridge.storageDownloadState,
}));
vi.mock("../src/bridge/client", () => ({ onEvent: bridge.onEvent }));

const { startWithLocale, t } = await import("../src/i18n");
const { damageMessage } = await import("../src/storage/load_damage");
const { followSaveStatus } = await import("../src/storage/save_status.svelte");
const { currentNotice, dismissNotice } =
  await import("../src/notices/notices.svelte");
const { default: SaveFailedBanner } =
  await import("../src/storage/SaveFailedBanner.svelte");
const { default: LoadDamageBanner } =
  await import("../src/storage/LoadDamageBanner.svelte");

const NONE = {
  customers: 0,
  projects: 0,
  activities: 0,
  entries: 0,
  invoices: 0,
  blockedAreas: 0,
};

function damage(change: Partial<LoadDamage>): LoadDamage {
  return {
    dropped: NONE,
    unreadable: [],
    replaced: false,
    revision: false,
    ...change,
  };
}

let component: ReturnType<typeof mount> | null = null;
let stopFollowing: (() => void) | null = null;

beforeAll(async () => {
  await startWithLocale("en");
});

afterEach(() => {
  stopFollowing?.();
  stopFollowing = null;
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
  dismissNotice();
  bridge.storageDownloadRaw.mockReset();
  bridge.storageDownloadState.mockReset();
});

async function settle() {
  for (let i = 0; i < 5; i++) await Promise.resolve();
  flushSync();
}

function persisted(persistFailed: boolean) {
  for (const handler of bridge.handlers) {
    handler({
      name: "persisted",
      payload: { workspaceId: "ws_default", revision: 2, persistFailed },
    });
  }
  flushSync();
}

const banner = () => document.querySelector("[role=alert]");
const actionButton = () =>
  banner()?.querySelector<HTMLButtonElement>("button:not([aria-label])");

describe("what loading lost", () => {
  it.each([
    [
      "records of several collections",
      damage({ dropped: { ...NONE, projects: 1, entries: 78 } }),
      "Some stored records could not be read and were left out (projects: 1, entries: 78). The original data was set aside.",
    ],
    [
      "a collection that held no list, in its place among the others",
      damage({
        dropped: { ...NONE, activities: 2, entries: 3, blockedAreas: 1 },
        unreadable: ["projects"],
      }),
      "Some stored records could not be read and were left out (projects: unreadable, activities: 2, entries: 3, blocked areas: 1). The original data was set aside.",
    ],
    [
      "no document at all",
      damage({ replaced: true }),
      "The stored data of this workspace could not be read, so it opened empty. The original data was set aside.",
    ],
    [
      "only the revision",
      damage({ revision: true }),
      "Damaged stored data was repaired; no records were left out. The original data was set aside.",
    ],
  ])("%s", (_rule, given, expected) => {
    expect(damageMessage(given, t)).toBe(expected);
  });

  it("offers the original until the user closes the banner", async () => {
    bridge.storageDownloadRaw.mockResolvedValue({
      path: "/home/u/Downloads/raw.json",
    });
    component = mount(LoadDamageBanner, {
      target: document.body,
      props: { damage: damage({ replaced: true }) },
    });
    actionButton()!.click();
    await settle();
    expect(bridge.storageDownloadRaw).toHaveBeenCalledOnce();
    expect(currentNotice()?.message).toBe(
      "Raw data saved: /home/u/Downloads/raw.json",
    );
    banner()!.querySelector<HTMLButtonElement>("[aria-label=Close]")!.click();
    flushSync();
    expect(banner()).toBeNull();
  });
});

describe("a failed save", () => {
  it("shows the banner while the last write failed and drops it when one lands", () => {
    stopFollowing = followSaveStatus();
    component = mount(SaveFailedBanner, { target: document.body });
    expect(banner()).toBeNull();
    persisted(true);
    expect(banner()?.textContent).toContain(
      "Changes cannot be saved because storage is full.",
    );
    persisted(true);
    expect(banner()).not.toBeNull();
    // A change made meanwhile is not stored yet: only a write that lands clears the banner.
    for (const handler of bridge.handlers) {
      handler({
        name: "state-changed",
        payload: {
          workspaceId: "ws_default",
          revision: 3,
          changed: [],
          ids: {},
        },
      });
    }
    flushSync();
    expect(banner()).not.toBeNull();
    persisted(false);
    expect(banner()).toBeNull();
  });

  it.each([
    [
      "saved",
      () =>
        Promise.resolve({
          path: "/home/u/Downloads/tikranext-raw-current.json",
        }),
      "Your current data was saved: /home/u/Downloads/tikranext-raw-current.json",
      "success",
    ],
    [
      "no Downloads folder",
      () => Promise.reject("noDownloadsFolder"),
      "No Downloads folder was found, so your current data could not be saved.",
      "error",
    ],
    [
      "the saving failed",
      () => Promise.reject("writeFailed"),
      "Your current data could not be saved.",
      "error",
    ],
    [
      "every name taken",
      () =>
        Promise.reject({
          error: "noFreeName",
          name: "a.json",
          last: "a (9999).json",
        }),
      "“a.json” was not saved: every name up to “a (9999).json” is already taken in your Downloads folder. No file was replaced.",
      "error",
    ],
  ])(
    "keeps the current data on request: %s",
    async (_rule, answer, message, type) => {
      bridge.storageDownloadState.mockImplementation(answer);
      stopFollowing = followSaveStatus();
      component = mount(SaveFailedBanner, { target: document.body });
      persisted(true);
      expect(actionButton()?.textContent?.trim()).toBe("Download backup");
      actionButton()!.click();
      await settle();
      expect(currentNotice()).toMatchObject({ message, type });
    },
  );
});
