import { flushSync, mount, tick, unmount } from "svelte";
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import BackupPasswordHost from "../src/backup/BackupPasswordHost.svelte";
import {
  askBackupPassword,
  cancelBackupPassword,
} from "../src/backup/password_prompt.svelte";
import { startWithLocale } from "../src/i18n";

let component: ReturnType<typeof mount> | null = null;

beforeAll(async () => {
  await startWithLocale("en");
});

beforeEach(() => {
  component = mount(BackupPasswordHost, { target: document.body });
});

afterEach(() => {
  cancelBackupPassword();
  if (component) unmount(component);
  document.body.innerHTML = "";
});

function field(): HTMLInputElement {
  const input = document.querySelector<HTMLInputElement>("#backup-password");
  if (!input) throw new Error("no password field");
  return input;
}

async function submit(password: string) {
  const input = field();
  input.value = password;
  input.dispatchEvent(new Event("input", { bubbles: true }));
  flushSync();
  document
    .querySelector<HTMLFormElement>("#backup-password-form")
    ?.requestSubmit();
  // The check and the state changes after it.
  for (let i = 0; i < 5; i += 1) await tick();
  flushSync();
}

function problemText() {
  return document.querySelector('[role="alert"]')?.textContent?.trim() ?? null;
}

describe("the password dialog of an encrypted restore", () => {
  it("keeps asking after a mismatch and answers the password that fits", async () => {
    const tried: string[] = [];
    const answer = askBackupPassword(async (password) => {
      tried.push(password);
      return password === "richtig";
    });
    flushSync();
    expect(document.body.textContent).toContain("Encrypted backup");
    expect(document.body.textContent).toContain(
      "Enter the app password that was set when this backup was downloaded.",
    );
    await submit("falsch");
    expect(problemText()).toBe("The password does not match this backup.");
    expect(field()).toBeTruthy();
    await submit("richtig");
    await expect(answer).resolves.toBe("richtig");
    expect(tried).toEqual(["falsch", "richtig"]);
    expect(document.querySelector("#backup-password")).toBeNull();
  });

  it("answers null when cancelled and rejects when the check fails", async () => {
    const cancelled = askBackupPassword(async () => true);
    flushSync();
    cancelBackupPassword();
    await expect(cancelled).resolves.toBeNull();

    const failing = askBackupPassword(async () => {
      throw new Error("unreadable");
    });
    flushSync();
    await submit("egal");
    await expect(failing).rejects.toThrow("unreadable");
    expect(document.querySelector("#backup-password")).toBeNull();
  });

  it("ignores a second submission while one is checked", async () => {
    let release: (fits: boolean) => void = () => {};
    let checks = 0;
    const answer = askBackupPassword(() => {
      checks += 1;
      return new Promise<boolean>((resolve) => (release = resolve));
    });
    flushSync();
    await submit("erste");
    await submit("zweite");
    expect(checks).toBe(1);
    release(true);
    await expect(answer).resolves.toBe("erste");
  });
});
