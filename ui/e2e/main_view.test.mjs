// The main view's frame against the real host in serve mode: header, sidebar and empty state
// on a fresh data folder, every header button doing what a user can see, theme and clock
// through the stored settings, the sidebar's keys, and the about dialog.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { invoke, localeTable, openApp, waitForReady } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

// The page starts in German; the few texts looked for come from its tables.
const german = localeTable("de", "app");
const version = JSON.parse(
  readFileSync(new URL("../package.json", import.meta.url), "utf8"),
).version;

const shared = useHostAndBrowser();

async function openFrame(viewport) {
  const opened = await openApp(shared.browser, shared.host.url, { viewport });
  await opened.page.locator("#boot-splash").waitFor({ state: "detached" });
  return opened;
}

// The folded sidebar is hidden, so the wait is for the attribute, not for visibility.
const sidebarIs = (page, value) =>
  page.waitForSelector(`aside[data-sidebar='${value}']`, { state: "attached" });

// What a user can see of the frame: open dialogs and menus, the theme, the sidebar and the
// clock's style. Every header button must change one of them.
function visibleState() {
  return JSON.stringify({
    dialogs: document.querySelectorAll("[role=dialog]").length,
    menus: document.querySelectorAll("[role=menu]").length,
    dark: document.documentElement.classList.contains("dark"),
    sidebar: document.querySelector("aside")?.dataset.sidebar,
    clock: document.querySelector("[data-clock-style]")?.dataset.clockStyle,
  });
}

// Waits until the visible state is (or, with `equal` false, is no longer) `state`.
async function settlesAt(page, state, equal, failure) {
  const deadline = Date.now() + 5000;
  while (((await page.evaluate(visibleState)) === state) !== equal) {
    if (Date.now() > deadline) assert.fail(failure);
    await page.waitForTimeout(50);
  }
}

// The header's buttons: the views that exist so far are the timesheet, the invoices, the
// statistics, the calendar and the backup history, buttons of their own in a wide window and
// entries of the views menu in a narrow one.
const headerButtons = (...views) => [
  "header.sidebar",
  "header.clock",
  "header.logo",
  ...views,
  "header.help",
  "header.theme",
  "header.settings",
];
// Without a project the views have nothing to show; their buttons say why they wait.
const LOCKED = [
  "header.timesheet",
  "header.invoices",
  "header.statistics",
  "header.calendar",
];

for (const [viewport, HEADER_BUTTONS] of [
  [
    undefined,
    headerButtons(
      "header.timesheet",
      "header.invoices",
      "header.statistics",
      "header.calendar",
      "header.backupHistory",
    ),
  ],
  [{ width: 420, height: 800 }, headerButtons("header.views")],
]) {
  test(`every header button the page shows does something visible (${viewport?.width ?? "desktop"})`, async () => {
    const { context, page } = await openFrame(viewport);
    await page.locator("[data-empty-state='no-project']").waitFor();
    const buttons = page.locator("header button").filter({ visible: true });
    const shown = await buttons.evaluateAll((all) =>
      all.map((button) => button.dataset.help),
    );
    assert.deepEqual(shown, HEADER_BUTTONS);
    for (const help of shown) {
      const button = page.locator(`header [data-help='${help}']`);
      if (LOCKED.includes(help)) {
        assert.ok(await button.isDisabled(), `${help} is locked`);
        assert.equal(
          await button.getAttribute("data-lock-reason"),
          "no-project",
        );
        continue;
      }
      const before = await page.evaluate(visibleState);
      await button.click();
      await settlesAt(page, before, false, `${help} changes nothing in sight`);
      // Back to where it was: what lies over the page (a dialog, a menu, the narrow window's
      // drawer) closes with Escape, anything else is pressed again.
      const over = page.locator(
        "[role=dialog], [role=menu], aside.drawer[data-sidebar='expanded']",
      );
      if ((await over.count()) > 0) await page.keyboard.press("Escape");
      else await button.click();
      await settlesAt(page, before, true, `${help} cannot be undone`);
    }
    await context.close();
  });
}

test("a fresh workspace shows the frame and its empty state until a project exists", async () => {
  const { context, page, problems } = await openFrame();
  assert.equal(
    await page.locator("[data-app-version]").getAttribute("data-app-version"),
    version,
  );
  await page.locator("[data-empty-state='no-project']").waitFor();
  await page.screenshot({ path: outputPath("main-view-empty-light.png") });

  await invoke(page, "project_add", { name: "Website relaunch" });
  await page
    .locator("[data-empty-state]")
    .waitFor({ state: "detached", timeout: 5000 });
  assert.deepEqual(problems, []);
  await context.close();
});

test("the theme button flips html.dark and the choice survives a reload", async () => {
  const { context, page } = await openFrame();
  const dark = () =>
    page.evaluate(() => document.documentElement.classList.contains("dark"));
  assert.equal(await dark(), false);
  await page.locator("[data-help='header.theme']").click();
  await page.waitForFunction(() =>
    document.documentElement.classList.contains("dark"),
  );
  assert.equal(
    await page.locator("[data-help='header.theme']").getAttribute("aria-label"),
    german.header.themeToLight,
  );
  // The new theme is revealed by an animation; the picture is taken once it has run.
  await page.waitForFunction(() => document.getAnimations().length === 0);
  await page.mouse.move(640, 600);
  await page.screenshot({ path: outputPath("main-view-dark.png") });
  await page.reload();
  await waitForReady(page);
  assert.equal(await dark(), true);
  await page.locator("[data-help='header.theme']").click();
  await page.waitForFunction(
    () => !document.documentElement.classList.contains("dark"),
  );
  await context.close();
});

test("Left and Right fold the sidebar only while no field has the focus, and the fold is kept", async () => {
  const { context, page } = await openFrame();
  const sidebar = page.locator("aside[data-sidebar]");
  assert.equal(await sidebar.getAttribute("data-sidebar"), "expanded");

  const field = sidebar.locator("input").first();
  await field.focus();
  await page.keyboard.press("ArrowLeft");
  assert.equal(await sidebar.getAttribute("data-sidebar"), "expanded");

  await field.evaluate((element) => element.blur());
  await page.keyboard.press("ArrowLeft");
  await sidebarIs(page, "collapsed");
  await page.reload();
  await waitForReady(page);
  await sidebarIs(page, "collapsed");
  await page.keyboard.press("ArrowRight");
  await sidebarIs(page, "expanded");
  await context.close();
});

test("the clock switches its style through the settings", async () => {
  const { context, page } = await openFrame();
  const clock = page.locator("[data-help='header.clock']");
  assert.equal(await clock.getAttribute("data-clock-style"), "analog");
  await clock.click();
  await page.waitForSelector("[data-clock-style='digital']");
  assert.match(await clock.textContent(), /^\s*\d\d:\d\d\s*$/);
  assert.equal(
    (await invoke(page, "settings_get")).headerClockStyle,
    "digital",
  );

  await invoke(page, "settings_save", {
    changes: { headerClockStyle: "analog" },
  });
  await context.close();
});

test("the logo opens the about dialog with the version; Escape closes it", async () => {
  const { context, page } = await openFrame();
  const logo = page.locator("[data-help='header.logo']");
  await logo.click();
  const dialog = page.getByRole("dialog");
  await dialog.waitFor();
  assert.equal(
    await dialog
      .locator("[data-about-version]")
      .getAttribute("data-about-version"),
    version,
  );
  assert.match(await dialog.textContent(), /SIL Open Font License/);
  await page.screenshot({ path: outputPath("main-view-about.png") });
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });
  assert.equal(
    await page.evaluate(() => document.activeElement?.dataset.help),
    "header.logo",
  );
  await context.close();
});

test("at 420 px the frame fits the width and the sidebar is a drawer", async () => {
  const { context, page } = await openFrame({ width: 420, height: 800 });
  const sidebar = page.locator("aside[data-sidebar]");
  assert.equal(await sidebar.getAttribute("data-sidebar"), "collapsed");
  assert.equal(
    await page.evaluate(
      () => document.documentElement.scrollWidth <= window.innerWidth,
    ),
    true,
  );
  await page.screenshot({ path: outputPath("main-view-420.png") });
  await page.locator("[data-help='header.sidebar']").click();
  await sidebarIs(page, "expanded");
  await page.screenshot({ path: outputPath("main-view-420-drawer.png") });
  await page.keyboard.press("Escape");
  await sidebarIs(page, "collapsed");

  // Choosing another project in the drawer closes it.
  const { project } = await invoke(page, "project_add", { name: "Narrow" });
  await invoke(page, "project_select", { id: project.id });
  await page.locator("[data-help='header.sidebar']").click();
  await sidebarIs(page, "expanded");
  await page
    .locator(
      "aside [data-project-id]:not([data-project-id='" +
        project.id +
        "']) [data-help='sidebar.project']",
    )
    .first()
    .click();
  await sidebarIs(page, "collapsed");
  await context.close();
});
