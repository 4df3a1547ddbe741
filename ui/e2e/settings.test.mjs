// The settings dialog against the real host: language and theme chosen there survive a restart
// on the same data folder; an inverted time range is refused with its message and leaving the
// section asks first; the activity mode offers `mixed` only while the workspace uses it; the
// section search finds a section by one of its field labels and closes its hits with the jump;
// the dialog keeps its size from section to section.
import assert from "node:assert/strict";
import { test } from "node:test";
import { invoke, localeTable, visitHost } from "./app_page.mjs";
import { dataFolders, useBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

const german = localeTable("de", "settings");
const english = localeTable("en", "settings");

const shared = useBrowser();
const dataFolder = dataFolders("settings");

// Runs `visit(page)` against a host on `dataDir`, then stops the host; the page must not log
// errors on the way.
function withHost(dataDir, visit) {
  return visitHost(shared.browser, dataDir, async (page, problems) => {
    await visit(page);
    assert.deepEqual(problems, []);
  });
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

// The language and theme the page shows.
const look = (page) =>
  page.evaluate(() => ({
    lang: document.documentElement.lang,
    dark: document.documentElement.classList.contains("dark"),
  }));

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
    assert.deepEqual(await look(page), { lang: "en", dark: true });
    // The new theme is revealed by an animation; the picture should show where it ends.
    await page.waitForFunction(() => document.getAnimations().length === 0);
    await page.screenshot({ path: outputPath("settings-general-dark.png") });
  });

  await withHost(dataDir, async (page) => {
    assert.deepEqual(await look(page), { lang: "en", dark: true });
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

test("the activity mode offers mixed only while the workspace uses it", async () => {
  await withHost(dataFolder(), async (page) => {
    const dialog = await openSettings(page, german);
    await showSection(dialog, german, "timeTracking");
    const mode = dialog.locator("#settings-timeTracking-activityMode");
    const offered = () =>
      mode
        .locator("option")
        .evaluateAll((options) => options.map((o) => o.value));
    assert.deepEqual(await offered(), ["global", "project"]);

    // A team source's master data puts a workspace into `mixed`; the open dialog follows.
    await invoke(page, "activity_scope_set", { scope: "mixed" });
    await page.waitForFunction(
      () =>
        document.querySelector("#settings-timeTracking-activityMode")?.value ===
        "mixed",
    );
    assert.deepEqual(await offered(), ["global", "project", "mixed"]);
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
    const results = dialog.getByRole("list", { name: german.search.results });
    assert.equal(await results.count(), 0, "the hits close with the jump");

    // Moving to another section from the list of sections closes them too.
    await dialog
      .getByRole("searchbox", { name: german.search.label })
      .fill(german.timeTracking.minuteStep.label);
    await results.waitFor();
    await showSection(dialog, german, "activities");
    await dialog
      .getByRole("heading", { level: 3, name: german.sections.activities })
      .waitFor();
    assert.equal(await results.count(), 0, "the hits close with a move");
  });
});

test("the dialog keeps its size and place whichever section it shows", async () => {
  await withHost(dataFolder(), async (page) => {
    const dialog = await openSettings(page, german);
    const first = await dialog.boundingBox();
    const sections = dialog.getByRole("navigation").getByRole("button");
    for (const section of await sections.all()) {
      const name = (await section.textContent()).trim();
      await section.click();
      await dialog.getByRole("heading", { level: 3, name }).waitFor();
      assert.deepEqual(await dialog.boundingBox(), first, name);
    }
  });
});
