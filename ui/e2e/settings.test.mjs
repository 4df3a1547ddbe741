// The settings dialog against the real host: language and theme chosen there survive a restart
// on the same data folder; an inverted time range is refused with its message and leaving the
// section asks first; the section search finds a section by one of its field labels.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import {
  collectProblems,
  launchBrowser,
  outputPath,
  skipWelcome,
  startServe,
} from "./serve_host.mjs";

const texts = (language) =>
  JSON.parse(
    readFileSync(
      new URL(`../../locales/${language}/settings.json`, import.meta.url),
      "utf8",
    ),
  );
const german = texts("de");
const english = texts("en");

const folders = [];
let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  for (const folder of folders)
    rmSync(folder, { recursive: true, force: true });
});

function dataFolder() {
  const folder = mkdtempSync(path.join(tmpdir(), "tikra-e2e-settings-"));
  folders.push(folder);
  return folder;
}

const isReady = () => document.documentElement.classList.contains("app-ready");

// Runs `visit(page)` against a host on `dataDir`, then stops the host; the page must not log
// errors on the way.
async function withHost(dataDir, visit) {
  const host = await startServe({ dataDir });
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
  });
  try {
    const page = await context.newPage();
    const problems = collectProblems(page);
    await page.goto(host.url);
    await page.waitForFunction(isReady, null, { timeout: 15000 });
    await skipWelcome(page);
    await visit(page);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    await host.stop();
  }
}

async function openSettings(page, language) {
  await page.locator('[data-help="header.settings"]').click();
  const dialog = page.getByRole("dialog", { name: language.title });
  await dialog.getByRole("navigation").waitFor();
  return dialog;
}

function showSection(dialog, language, id) {
  return dialog
    .getByRole("navigation")
    .getByRole("button", { name: language.sections[id], exact: true })
    .click();
}

test("language and dark mode chosen in the settings survive a restart", async () => {
  const dataDir = dataFolder();
  await withHost(dataDir, async (page) => {
    const dialog = await openSettings(page, german);
    await dialog.locator("#settings-general-language").selectOption("en");
    await dialog.locator("#settings-general-darkMode").check();
    await dialog.getByRole("button", { name: german.save }).click();

    const saved = page.getByRole("dialog", { name: english.title });
    await saved.waitFor();
    // Saved values are the stored ones now: nothing left to save.
    await page.waitForFunction(
      () =>
        document.querySelector('[data-help="settings.general.save"]')?.disabled,
    );
    assert.equal(
      await page.evaluate(() => document.documentElement.lang),
      "en",
    );
    assert.ok(
      await page.evaluate(() =>
        document.documentElement.classList.contains("dark"),
      ),
    );
    // The new theme is revealed by an animation; the picture should show where it ends.
    await page.waitForFunction(() => document.getAnimations().length === 0);
    await page.screenshot({ path: outputPath("settings-general-dark.png") });
  });

  await withHost(dataDir, async (page) => {
    assert.equal(
      await page.evaluate(() => document.documentElement.lang),
      "en",
    );
    assert.ok(
      await page.evaluate(() =>
        document.documentElement.classList.contains("dark"),
      ),
    );
    const dialog = await openSettings(page, english);
    assert.equal(
      await dialog.locator("#settings-general-language").inputValue(),
      "en",
    );
    assert.ok(await dialog.locator("#settings-general-darkMode").isChecked());
  });
});

test("an inverted time range shows its message, cannot be saved, and leaving asks first", async () => {
  await withHost(dataFolder(), async (page) => {
    const dialog = await openSettings(page, german);
    await showSection(dialog, german, "timeTracking");
    const earliest = dialog.locator("#settings-timeTracking-earliestTime");
    await earliest.fill("23:00");

    await dialog
      .getByText(german.timeTracking.timeRangeInverted, { exact: true })
      .waitFor();
    assert.ok(
      await dialog.getByRole("button", { name: german.save }).isDisabled(),
    );
    await page.screenshot({ path: outputPath("settings-time-range.png") });

    const heading = dialog.getByRole("heading", { level: 3 });
    const confirm = page.getByRole("dialog", { name: german.unsaved.title });
    await showSection(dialog, german, "general");
    await confirm.getByRole("button", { name: german.unsaved.stay }).click();
    assert.equal(await heading.textContent(), german.sections.timeTracking);
    assert.equal(await earliest.inputValue(), "23:00");

    await showSection(dialog, german, "general");
    await confirm.getByRole("button", { name: german.unsaved.discard }).click();
    await dialog
      .getByRole("heading", { level: 3, name: german.sections.general })
      .waitFor();
    await showSection(dialog, german, "timeTracking");
    assert.equal(await earliest.inputValue(), "06:00");
  });
});

test("the section search finds Time tracking by one of its field labels", async () => {
  await withHost(dataFolder(), async (page) => {
    const dialog = await openSettings(page, german);
    await dialog
      .getByRole("searchbox", { name: german.search.label })
      .fill(german.timeTracking.minuteStep.label);
    const hit = dialog
      .getByRole("list", { name: german.search.results })
      .getByRole("button")
      .first();
    await hit.waitFor();
    assert.match(
      await hit.textContent(),
      new RegExp(german.sections.timeTracking),
    );
    await page.screenshot({ path: outputPath("settings-search.png") });

    await hit.click();
    await dialog
      .getByRole("heading", { level: 3, name: german.sections.timeTracking })
      .waitFor();
  });
});
