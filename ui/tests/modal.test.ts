import { flushSync, mount, unmount } from "svelte";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { startWithLocale } from "../src/i18n";
import ModalProbe from "./fixtures/ModalProbe.svelte";

let component: ReturnType<typeof mount> | null = null;
let closed = vi.fn();

beforeAll(async () => {
  await startWithLocale("en");
});

afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
});

function openProbe(dismissible = true) {
  closed = vi.fn();
  const notices = document.body.appendChild(document.createElement("div"));
  notices.id = "notices";
  notices.setAttribute("data-modal-exempt", "");
  const host = document.body.appendChild(document.createElement("div"));
  host.id = "page";
  component = mount(ModalProbe, {
    target: host,
    props: { dismissible, closed: () => closed() },
  });
  const opener = document.getElementById("opener") as HTMLButtonElement;
  opener.focus();
  opener.click();
  flushSync();
}

const dialog = () => document.querySelector<HTMLElement>("[role=dialog]");
const press = (key: string, shiftKey = false) =>
  document.activeElement!.dispatchEvent(
    new KeyboardEvent("keydown", { key, shiftKey, bubbles: true }),
  );

describe("the modal", () => {
  it("is a labelled modal dialog above an inert page (notices exempt), with the focus on its first field", () => {
    openProbe();
    expect(dialog()?.getAttribute("aria-modal")).toBe("true");
    const label = document.getElementById(
      dialog()!.getAttribute("aria-labelledby")!,
    );
    expect(label?.textContent).toBe("Probe");
    expect(document.activeElement?.id).toBe("first");
    expect(document.getElementById("page")?.hasAttribute("inert")).toBe(true);
    expect(document.getElementById("notices")?.hasAttribute("inert")).toBe(
      false,
    );
  });

  it("wraps Tab and Shift+Tab at its ends", () => {
    openProbe();
    document.getElementById("done")!.focus();
    press("Tab");
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Close");
    press("Tab", true);
    expect(document.activeElement?.id).toBe("done");
  });

  it("pulls focus that lands outside back in", () => {
    openProbe();
    document.getElementById("opener")!.focus();
    expect(dialog()!.contains(document.activeElement)).toBe(true);
  });

  it("takes the focus back when the control that had it is removed", async () => {
    openProbe();
    document.getElementById("second")!.focus();
    document.getElementById("second")!.remove();
    expect(document.activeElement).toBe(document.body);
    await Promise.resolve();
    expect(document.activeElement?.id).toBe("first");
  });

  // jsdom has no PointerEvent; the modal only looks at the event's target.
  it.each([
    ["Escape", () => press("Escape")],
    [
      "the close button",
      () => document.querySelector<HTMLElement>("[aria-label=Close]")!.click(),
    ],
    [
      "a press on the backdrop",
      () => {
        const layer = dialog()!.parentElement!;
        layer.dispatchEvent(new MouseEvent("pointerdown", { bubbles: true }));
        layer.click();
      },
    ],
  ])("closes on %s, reports it and gives the focus back", (_, act) => {
    openProbe();
    act();
    flushSync();
    expect(dialog()).toBeNull();
    expect(closed).toHaveBeenCalledTimes(1);
    expect(document.activeElement?.id).toBe("opener");
    expect(document.getElementById("page")?.hasAttribute("inert")).toBe(false);
  });

  it("does not close on a press that began inside the dialog and ended on the backdrop", () => {
    openProbe();
    document
      .getElementById("first")!
      .dispatchEvent(new MouseEvent("pointerdown", { bubbles: true }));
    dialog()!.parentElement!.click();
    flushSync();
    expect(dialog()).not.toBeNull();
  });

  it("when not dismissible, ignores Escape and the backdrop and has no close button", () => {
    openProbe(false);
    press("Escape");
    const layer = dialog()!.parentElement!;
    layer.dispatchEvent(new MouseEvent("pointerdown", { bubbles: true }));
    layer.click();
    flushSync();
    expect(dialog()).not.toBeNull();
    expect(document.querySelector("[aria-label=Close]")).toBeNull();
    document.getElementById("done")!.click();
    flushSync();
    expect(dialog()).toBeNull();
    expect(document.activeElement?.id).toBe("opener");
  });
});
