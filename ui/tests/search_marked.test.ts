import { flushSync, mount, unmount } from "svelte";
import { afterEach, describe, expect, it } from "vitest";
import Marked from "../src/search/Marked.svelte";
import type { Segment } from "../src/search/search_api";

let component: ReturnType<typeof mount> | null = null;

afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
});

function render(segments: Segment[]): HTMLElement {
  const target = document.body.appendChild(document.createElement("p"));
  component = mount(Marked, { target, props: { segments } });
  flushSync();
  return target;
}

describe("marked search segments", () => {
  it("marks the matched segments and shows every text as typed, never as markup", () => {
    const shown = render([
      { text: "Dark", marked: true },
      { text: " <b>mode</b> & ", marked: false },
      { text: "<img src=x onerror=alert(1)>", marked: true },
    ]);
    expect(shown.textContent).toBe(
      "Dark <b>mode</b> & <img src=x onerror=alert(1)>",
    );
    expect(
      [...shown.querySelectorAll("mark")].map((mark) => mark.textContent),
    ).toEqual(["Dark", "<img src=x onerror=alert(1)>"]);
    expect(shown.querySelector("b, img")).toBeNull();
  });
});
