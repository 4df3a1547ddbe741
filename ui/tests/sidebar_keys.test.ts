import { afterEach, describe, expect, it } from "vitest";
import { sidebarKey } from "../src/shell/sidebar_keys";

afterEach(() => {
  document.body.innerHTML = "";
});

function focusOn(markup: string): void {
  document.body.innerHTML = markup;
  document.querySelector<HTMLElement>("#target")?.focus();
}

const key = (name: string, extra: KeyboardEventInit = {}) =>
  new KeyboardEvent("keydown", { key: name, ...extra });

describe("sidebarKey", () => {
  it.each([
    ["nothing focused", "", "ArrowLeft", "collapse"],
    [
      "a plain button",
      '<button id="target">b</button>',
      "ArrowRight",
      "expand",
    ],
    [
      "a plain button, other key",
      '<button id="target">b</button>',
      "ArrowUp",
      null,
    ],
    ["a text field", '<input id="target" />', "ArrowLeft", null],
    ["a text area", '<textarea id="target"></textarea>', "ArrowRight", null],
    [
      "a select",
      '<select id="target"><option>a</option></select>',
      "ArrowLeft",
      null,
    ],
    [
      "a menu item",
      '<div role="menu"><button role="menuitem" id="target">a</button></div>',
      "ArrowLeft",
      null,
    ],
    [
      "a button in a dialog",
      '<div role="dialog" aria-modal="true"><button id="target">b</button></div>',
      "ArrowLeft",
      null,
    ],
    [
      "a button beside an open modal",
      '<button id="target">b</button><div aria-modal="true"></div>',
      "ArrowLeft",
      null,
    ],
  ])("with focus on %s, %s gives %s", (_, markup, name, expected) => {
    focusOn(markup);
    expect(sidebarKey(key(name))).toBe(expected);
  });

  it.each([["altKey"], ["ctrlKey"], ["shiftKey"], ["metaKey"]])(
    "leaves the arrows with %s to others",
    (modifier) => {
      expect(sidebarKey(key("ArrowLeft", { [modifier]: true }))).toBeNull();
    },
  );
});
