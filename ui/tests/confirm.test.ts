import { flushSync, mount, unmount } from "svelte";
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import ConfirmHost from "../src/components/ConfirmHost.svelte";
import { confirmAction } from "../src/components/confirm.svelte";
import { startWithLocale } from "../src/i18n";

let component: ReturnType<typeof mount> | null = null;

beforeAll(async () => {
  await startWithLocale("en");
});

beforeEach(() => {
  component = mount(ConfirmHost, { target: document.body });
});

afterEach(() => {
  if (component) unmount(component);
  document.body.innerHTML = "";
});

function button(name: string): HTMLButtonElement {
  const found = [...document.querySelectorAll("button")].find(
    (each) => each.textContent?.trim() === name,
  );
  if (!found) throw new Error(`no button ${name}`);
  return found;
}

function ask(message = "Really delete this time entry?") {
  const answer = confirmAction({
    title: "Delete time entry",
    message,
    confirmLabel: "Delete",
    tone: "danger",
  });
  flushSync();
  return answer;
}

const dialog = () => document.querySelector("[role=dialog]");

describe("confirmAction", () => {
  it("shows the question as the dialog's description with the default cancel label, the focus on cancelling", async () => {
    const answer = ask();
    const described = dialog()?.getAttribute("aria-describedby");
    expect(document.getElementById(described!)?.textContent).toBe(
      "Really delete this time entry?",
    );
    expect(document.activeElement).toBe(button("Cancel"));
    button("Cancel").click();
    flushSync();
    await expect(answer).resolves.toBe(false);
    expect(dialog()).toBeNull();
  });

  it.each([
    ["confirming", () => button("Delete").click(), true],
    [
      "Escape",
      () =>
        document.activeElement!.dispatchEvent(
          new KeyboardEvent("keydown", { key: "Escape", bubbles: true }),
        ),
      false,
    ],
  ])("resolves %s as %s and closes", async (_, act, expected) => {
    const answer = ask();
    act();
    flushSync();
    await expect(answer).resolves.toBe(expected);
    expect(dialog()).toBeNull();
  });

  it("a second question replaces the first, which counts as cancelled", async () => {
    const first = ask("First?");
    const second = ask("Second?");
    await expect(first).resolves.toBe(false);
    expect(document.querySelectorAll("[role=dialog]")).toHaveLength(1);
    expect(dialog()?.textContent).toContain("Second?");
    button("Delete").click();
    flushSync();
    await expect(second).resolves.toBe(true);
  });
});
