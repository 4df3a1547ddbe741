// @vitest-environment jsdom
import { createRawSnippet, flushSync, mount, unmount } from "svelte";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { startWithLocale } from "../src/i18n";
import Header from "../src/shell/Header.svelte";
import { registerView } from "../src/shell/views.svelte";
import { workspace } from "../src/state/workspace.svelte";

// The header's view buttons follow the view registry: a view that has not plugged in what it
// opens has no button, and one that has is locked without a project unless it needs none.
let component: ReturnType<typeof mount> | null = null;
const unregister: (() => void)[] = [];

beforeAll(async () => {
  await startWithLocale("en");
  // jsdom has no media queries; the header asks one whether the window is narrow.
  window.matchMedia = (query: string) =>
    ({
      matches: false,
      media: query,
      addEventListener: () => undefined,
      removeEventListener: () => undefined,
    }) as unknown as MediaQueryList;
});

afterEach(() => {
  if (component) unmount(component);
  component = null;
  for (const remove of unregister.splice(0)) remove();
  document.body.innerHTML = "";
});

function showHeader(hasProjects: boolean) {
  workspace.projects = hasProjects
    ? [{ id: "p1" } as (typeof workspace.projects)[number]]
    : [];
  workspace.features = {};
  component = mount(Header, {
    target: document.body,
    props: {
      info: null,
      sidebarToggle: createRawSnippet(() => ({
        render: () => "<span></span>",
      })),
    },
  });
  flushSync();
}

// [view id, disabled, lock reason] of every view button shown.
const viewButtons = () =>
  [...document.querySelectorAll<HTMLButtonElement>("header [data-view]")].map(
    (button) => [
      button.dataset.view,
      button.disabled,
      button.dataset.lockReason,
    ],
  );

describe("the header's view buttons", () => {
  it("show none and no views landmark while no view exists", () => {
    showHeader(true);
    expect(viewButtons()).toEqual([]);
    expect(document.querySelector("header nav")).toBeNull();
  });

  it.each<[boolean, unknown[]]>([
    [
      false,
      [
        ["timesheet", true, "no-project"],
        ["backupHistory", false, undefined],
      ],
    ],
    [
      true,
      [
        ["timesheet", false, undefined],
        ["backupHistory", false, undefined],
      ],
    ],
  ])(
    "with projects %s show the registered views in their order, locked without one",
    (hasProjects, expected) => {
      let opened = "";
      unregister.push(
        registerView("backupHistory", () => (opened = "backups")),
      );
      unregister.push(registerView("timesheet", () => (opened = "timesheet")));
      showHeader(hasProjects);
      expect(viewButtons()).toEqual(expected);
      document
        .querySelector<HTMLButtonElement>('header [data-view="backupHistory"]')!
        .click();
      expect(opened).toBe("backups");
    },
  );
});
