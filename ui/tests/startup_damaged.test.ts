import { flushSync, mount, unmount } from "svelte";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const api = vi.hoisted(() => ({
  storageDownloadRaw: vi.fn(),
  storageDiscardDamaged: vi.fn(),
}));
vi.mock("../src/bridge/api", () => api);

const { default: DamagedScreen } =
  await import("../src/startup/DamagedScreen.svelte");
const { startWithLocale } = await import("../src/i18n");

const NEEDS_DOWNLOAD =
  "The data could not be set aside (storage full). Download the raw data first, then discarding is possible.";

let component: ReturnType<typeof mount> | null = null;
let retried = 0;

function button(name: string): HTMLButtonElement {
  const found = [...document.querySelectorAll("button")].find(
    (each) => each.textContent?.trim() === name,
  );
  if (!found) throw new Error(`no button ${name}`);
  return found;
}

async function settle() {
  for (let i = 0; i < 5; i++) await Promise.resolve();
  flushSync();
}

beforeEach(async () => {
  // jsdom has no modal dialogs; opening one only has to mark it open here.
  HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
    this.open = true;
  };
  HTMLDialogElement.prototype.close ??= function (this: HTMLDialogElement) {
    this.open = false;
  };
  await startWithLocale("en");
  retried = 0;
  api.storageDownloadRaw.mockReset();
  api.storageDiscardDamaged.mockReset();
  component = mount(DamagedScreen, {
    target: document.body,
    props: { message: 'Stored data under "current"', onRetry: () => retried++ },
  });
});

afterEach(() => {
  if (component) unmount(component);
  document.body.innerHTML = "";
});

async function discardConfirmed() {
  button("Discard and start empty").click();
  flushSync();
  button("Discard").click();
  await settle();
}

describe("the damaged-data screen", () => {
  it("says a download is needed when setting aside failed and nothing was downloaded", async () => {
    api.storageDiscardDamaged.mockRejectedValue({
      error: "discard-needs-download",
    });
    await discardConfirmed();
    expect(api.storageDiscardDamaged).toHaveBeenCalledWith(false);
    expect(document.body.textContent).toContain(NEEDS_DOWNLOAD);
    expect(retried).toBe(0);
  });

  it("discards after a download with the host's word for it, then starts again", async () => {
    api.storageDownloadRaw.mockResolvedValue({
      path: "/home/u/Downloads/raw.json",
    });
    api.storageDiscardDamaged.mockResolvedValue(null);
    button("Download raw data").click();
    await settle();
    expect(document.body.textContent).toContain(
      "Raw data saved: /home/u/Downloads/raw.json",
    );
    await discardConfirmed();
    expect(api.storageDiscardDamaged).toHaveBeenCalledWith(true);
    expect(retried).toBe(1);
  });

  it("discards nothing unless confirmed", async () => {
    button("Discard and start empty").click();
    flushSync();
    button("Cancel").click();
    await settle();
    expect(api.storageDiscardDamaged).not.toHaveBeenCalled();
    expect(document.querySelector("dialog")).toBeNull();
  });
});
