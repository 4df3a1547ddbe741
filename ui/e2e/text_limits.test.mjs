// Limited texts show their limit instead of being cut: the timer's note and the entry dialog's
// note count their characters, say by how many a text is too long and keep it from being
// saved, and a text exactly at the limit is taken by the host.
import assert from "node:assert/strict";
import { test } from "node:test";
import { invoke, localeTable, openApp } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";

const common = localeTable("de", "common");

let page;
let problems;

useHostAndBrowser(async ({ browser, host }) => {
  ({ page, problems } = await openApp(browser, host.url));
});

const counterText = (count, max) =>
  count > max
    ? common.textCounterOver
        .replace("{count}", count)
        .replace("{max}", max)
        .replace("{excess}", count - max)
    : common.textCounter.replace("{count}", count).replace("{max}", max);

// The counter a field names in aria-describedby.
async function counterOf(field) {
  const id = await field.getAttribute("aria-describedby");
  return page.locator(`[id="${id}"] [aria-hidden="true"]`).innerText();
}

test("the timer's note counts up to 250 and a note of 250 starts the timer", async () => {
  await page.locator('[data-help="sidebar.newProjectName"]').fill("Website");
  await page.locator('[data-help="sidebar.addProject"]').click();
  const note = page.locator('[data-help="timer.note"]');
  const start = page.locator('[data-timer-toggle="start"]');
  await page.waitForFunction(
    () => !document.querySelector('[data-timer-toggle="start"]')?.disabled,
  );
  assert.equal(await counterOf(note), counterText(0, 250));

  await note.fill("n".repeat(251));
  assert.equal(await counterOf(note), counterText(251, 250));
  assert.equal((await note.inputValue()).length, 251, "nothing is cut");
  assert.equal(await note.getAttribute("aria-invalid"), "true");
  assert.ok(await start.isDisabled());

  await note.press("Backspace");
  assert.equal(await counterOf(note), counterText(250, 250));
  await start.click();
  await page.locator('[data-timer-toggle="stop"]').waitFor();
  const { timer } = await invoke(page, "timer_get");
  assert.equal(timer.note, "n".repeat(250));
  await page.locator('[data-timer-toggle="stop"]').click();
  await page.locator("[data-entry-id]").first().waitFor();
  assert.deepEqual(problems, []);
});

test("the entry dialog's note counts up to 500 and is saved at 500", async () => {
  await page.locator("[data-entry-id] .what").first().click();
  const dialog = page.locator("[data-entry-dialog]");
  await dialog.waitFor();
  const note = dialog.locator('[data-field="note"]');
  const save = page.locator('button[form="entry-edit-form"]');
  assert.equal(await counterOf(note), counterText(250, 500));

  await note.fill("m".repeat(502));
  assert.equal(await counterOf(note), counterText(502, 500));
  assert.ok(await save.isDisabled());

  await note.fill(`  ${"m".repeat(500)}  `);
  assert.equal(
    await counterOf(note),
    counterText(500, 500),
    "white space around the note is not stored, so it does not count",
  );
  // The timer ran for a second, which the duration field shows as no whole minute.
  await dialog.locator('[data-field="duration"]').fill("1:00");
  await save.click();
  await dialog.waitFor({ state: "detached" });
  const view = await invoke(page, "tracking_view", {
    period: "all",
    activityFilter: "all",
    onlyOpen: false,
  });
  assert.equal(view.rows[0].note, "m".repeat(500));
  assert.deepEqual(problems, []);
});
