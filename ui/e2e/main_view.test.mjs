// The main view's frame against the real host in serve mode: header, sidebar and empty state
// on a fresh data folder, the lock of the view buttons until a project exists, theme, clock
// and folded view menu through the stored settings, the sidebar's keys, and the about dialog.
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

const viewButton = (page, id) => page.locator(`header [data-view="${id}"]`);

test("a fresh workspace shows the frame with the view buttons locked until a project exists", async () => {
  const { context, page, problems } = await openFrame();
  assert.equal(
    await page.locator("[data-app-version]").getAttribute("data-app-version"),
    version,
  );
  await page.locator("[data-empty-state='no-project']").waitFor();
  for (const id of ["timesheet", "invoices", "statistics", "calendar"]) {
    assert.equal(await viewButton(page, id).isDisabled(), true, id);
    assert.equal(
      await viewButton(page, id).getAttribute("data-lock-reason"),
      "no-project",
      id,
    );
  }
  assert.equal(await viewButton(page, "backupHistory").isDisabled(), false);
  await page.screenshot({ path: outputPath("main-view-empty-light.png") });

  await invoke(page, "project_add", { name: "Website relaunch" });
  await page
    .locator("[data-empty-state]")
    .waitFor({ state: "detached", timeout: 5000 });
  for (const id of ["timesheet", "invoices", "statistics", "calendar"]) {
    assert.equal(await viewButton(page, id).isDisabled(), false, id);
    assert.equal(
      await viewButton(page, id).getAttribute("data-lock-reason"),
      null,
    );
  }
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

test("the clock switches its style through the settings, and folded views open as a menu", async () => {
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
    changes: { headerActionsCollapsed: true },
  });
  const trigger = page.locator("header [aria-haspopup='menu']");
  await trigger.waitFor();
  assert.equal(await viewButton(page, "timesheet").count(), 0);
  await trigger.focus();
  await page.keyboard.press("ArrowDown");
  const items = page.getByRole("menuitem");
  assert.equal(await items.count(), 5);
  const focusedLabel = () =>
    page.evaluate(() => document.activeElement?.textContent?.trim());
  assert.equal(await focusedLabel(), german.views.timesheet);
  await page.keyboard.press("ArrowUp");
  assert.equal(await focusedLabel(), german.views.backupHistory);
  const box = await page.getByRole("menu").boundingBox();
  assert.ok(box.x >= 0 && box.x + box.width <= 1280, JSON.stringify(box));
  await page.keyboard.press("Escape");
  assert.equal(await page.getByRole("menu").count(), 0);
  assert.equal(
    await page.evaluate(() =>
      document.activeElement?.getAttribute("aria-haspopup"),
    ),
    "menu",
  );
  await invoke(page, "settings_save", {
    changes: { headerActionsCollapsed: false, headerClockStyle: "analog" },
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

test("at 420 px the frame fits the width, the views fold into a menu and the sidebar is a drawer", async () => {
  const { context, page } = await openFrame({ width: 420, height: 800 });
  const sidebar = page.locator("aside[data-sidebar]");
  assert.equal(await sidebar.getAttribute("data-sidebar"), "collapsed");
  assert.equal(
    await page.evaluate(
      () => document.documentElement.scrollWidth <= window.innerWidth,
    ),
    true,
  );
  assert.equal(await viewButton(page, "timesheet").count(), 0);
  await page.locator("header [aria-haspopup='menu']").waitFor();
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
