// The timer and the entries list against the real host: a project is created, the timer runs
// and stops into an entry of seconds, the entry is edited (its note alone, then its duration)
// and deleted, and with the page's clock moved on
// the idle nudge appears and subtracts the break. Then a series of blocked areas is added, one
// occurrence moved on its own and the rest of the series deleted. Last, a list longer than a
// screen arrives whole and its oldest entry opens by keyboard.
import assert from "node:assert/strict";
import { test } from "node:test";
import { chooseTime, localeTable, openApp } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

// The page starts in German unless another language was chosen.
const entries = localeTable("de", "entries");
const app = localeTable("de", "app");
const blocked = localeTable("de", "blockedArea");
const errors = localeTable("de", "errors");

let page;
let problems;
let session = null;
// The bridge calls the page sent ({ command, args }), in order.
const sent = [];

// One page for all tests: each goes on from where the one before left the page.
useHostAndBrowser(async ({ browser, host }) => {
  ({ page, problems } = await openApp(browser, host.url, {
    prepare: async (fresh) => {
      fresh.on("request", (request) => {
        const found = new URL(request.url()).searchParams.get("session");
        if (found) session = found;
        if (
          request.method() === "POST" &&
          request.url().includes("/bridge/invoke")
        )
          sent.push(JSON.parse(request.postData() ?? "{}"));
      });
      // The page's clock runs with real time until a test moves it on.
      await fresh.clock.install({ time: Date.now() });
    },
  }));
});

// A command sent on the page's own session, as the settings dialog would send it; the reply
// goes to the page, which ignores an id it did not ask for.
async function invokeOnPage(command, args) {
  assert.ok(session, "the page has not talked to the host yet");
  const status = await page.evaluate(
    async ({ session, command, args }) => {
      const response = await fetch(
        `/bridge/invoke?session=${encodeURIComponent(session)}`,
        {
          method: "POST",
          headers: { "Content-Type": "application/json" },
          body: JSON.stringify({ id: 900000001, command, args }),
        },
      );
      return response.status;
    },
    { session, command, args },
  );
  assert.equal(status, 202);
}

// Opens the newest entry's dialog, lets `edit` fill it, saves, and waits until the list shows
// `note`.
async function editFirstEntry(edit, note) {
  const dialog = page.locator("[data-entry-dialog]");
  await rows().first().locator(".what").click();
  await dialog.waitFor();
  await edit();
  await page.locator('button[form="entry-edit-form"]').click();
  await dialog.waitFor({ state: "detached" });
  await page.waitForFunction(
    (note) =>
      document.querySelector("[data-entry-id]")?.textContent.includes(note),
    note,
  );
}

const startButton = () => page.locator('[data-timer-toggle="start"]');
const stopButton = () => page.locator('[data-timer-toggle="stop"]');
const rows = () => page.locator("[data-entry-id]");

test("a timer runs, stops into an entry, which is edited and deleted", async () => {
  await page.locator('[data-help="sidebar.newProjectName"]').fill("Website");
  await page.locator('[data-help="sidebar.addProject"]').click();
  await page
    .locator('[data-help="sidebar.project"]', { hasText: "Website" })
    .click();
  await startButton().waitFor();
  await page.waitForFunction(
    () => !document.querySelector('[data-timer-toggle="start"]')?.disabled,
  );

  await page.locator('[data-help="timer.note"]').fill("Layout review");
  await startButton().click();
  await stopButton().waitFor();
  assert.match(
    await page.locator("[data-timer-running]").innerText(),
    /Website/,
  );
  await page.locator("[data-entry-live]").waitFor();
  await page.waitForFunction(
    () =>
      document.querySelector("[data-timer-elapsed]")?.textContent.trim() >=
      "00:00:02",
  );
  await page.screenshot({ path: outputPath("tracking-running.png") });

  await stopButton().click();
  await startButton().waitFor();
  await rows().first().waitFor();
  assert.equal(await rows().count(), 1);
  assert.match(await rows().first().innerText(), /Layout review/);
  assert.equal(await page.locator('[data-help="timer.note"]').inputValue(), "");
  assert.equal(await page.locator("[data-entry-live]").count(), 0);

  // The entry is a few seconds long: its dialog shows them and keeps them when only the note
  // changes.
  const shortDuration = await rows().first().locator(".duration").innerText();
  const dialog = page.locator("[data-entry-dialog]");
  await editFirstEntry(async () => {
    assert.match(
      await dialog.locator('[data-field="duration"]').inputValue(),
      /^0:00:0\d$/,
    );
    await dialog.locator('[data-field="note"]').fill("Layout review, short");
  }, "Layout review, short");
  assert.equal(
    await rows().first().locator(".duration").innerText(),
    shortDuration,
  );

  await editFirstEntry(async () => {
    await dialog.locator('[data-field="duration"]').fill("1:30");
    await dialog.locator('[data-field="note"]').fill("Layout review and fixes");
  }, "Layout review and fixes");
  assert.match(await rows().first().innerText(), /01:30:00/);
  assert.equal(
    await page.locator('[data-sum="project"]').innerText(),
    "01:30:00",
  );
  await page.screenshot({ path: outputPath("tracking-entry.png") });

  await rows()
    .first()
    .getByRole("button", { name: entries.delete, exact: true })
    .click();
  const confirm = page.getByRole("dialog", { name: entries.deleteTitle });
  await confirm.getByRole("button", { name: entries.delete }).click();
  await page.locator("[data-entry-id].deleting").waitFor();
  await rows().first().waitFor({ state: "detached" });
  await page.getByText(entries.notices.deleted).waitFor();
  await page.getByText(entries.emptyProject).waitFor();
  assert.deepEqual(problems, []);
});

test("after the idle minutes without input the nudge appears and subtracts the break", async () => {
  await invokeOnPage("settings_save", { changes: { idleNudgeMinutes: 5 } });
  // The page's clock started when the page did, a little behind the host's; the gap it
  // measures must not begin before the host's timer start.
  await page.clock.setSystemTime(Date.now() + 50);
  await page.locator('[data-help="timer.note"]').fill("Deep work");
  await startButton().click();
  await stopButton().waitFor();
  await page.locator("[data-entry-live]").waitFor();

  await page.clock.fastForward("06:00");
  await page.keyboard.press("Shift");
  const nudge = page.locator("[data-idle-nudge]");
  await nudge.waitFor();
  assert.match(await nudge.innerText(), /6 Min\./);
  await page.screenshot({ path: outputPath("tracking-idle-nudge.png") });

  await nudge
    .getByRole("button", { name: app.idleNudge.subtractBreak })
    .click();
  await nudge.waitFor({ state: "detached" });
  await rows().first().waitFor();
  assert.equal(await rows().count(), 1);
  assert.match(await rows().first().innerText(), /Deep work/);
  await stopButton().waitFor();
  assert.match(
    await page.locator("[data-entry-live]").innerText(),
    /Deep work/,
  );
  assert.deepEqual(problems, []);
});

// The count of a text in the language's plural form: "1 Eintrag", "2 Einträge".
const counted = (forms, count) =>
  (count === 1 ? forms.one : forms.other).replace("{count}", String(count));

test("a marquee over two entries selects both; the Delete key deletes them together", async () => {
  await stopButton().click();
  await startButton().waitFor();
  await page.waitForFunction(
    () => document.querySelectorAll("[data-entry-id]").length === 2,
  );
  // One entry chosen with Ctrl counts in the singular.
  await rows()
    .nth(0)
    .locator(".what")
    .click({ modifiers: ["Control"] });
  const bar = page.getByRole("toolbar", { name: entries.selection });
  await bar.waitFor();
  assert.match(
    await bar.innerText(),
    new RegExp(counted(entries.selectedCount, 1)),
  );

  const first = await rows().nth(0).boundingBox();
  const second = await rows().nth(1).boundingBox();
  await page.mouse.move(first.x + 40, first.y + 10);
  await page.mouse.down();
  await page.mouse.move(second.x + 60, second.y + 20, { steps: 5 });
  await page.mouse.up();
  await page.waitForFunction(
    (text) =>
      document.querySelector("[role=toolbar]")?.textContent.includes(text),
    counted(entries.selectedCount, 2),
  );
  assert.equal(await page.locator("[data-entry-dialog]").count(), 0);

  await page.keyboard.press("Delete");
  const confirm = page.getByRole("dialog", { name: entries.batchDeleteTitle });
  await confirm.getByRole("button", { name: entries.delete }).click();
  await page.getByText(counted(entries.notices.batchDeleted, 2)).waitFor();
  await page.getByText(entries.emptyProject).waitFor();
  assert.deepEqual(problems, []);
});

function isoDate(daysAhead) {
  const day = new Date();
  day.setDate(day.getDate() + daysAhead);
  const pad = (value) => String(value).padStart(2, "0");
  return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}

test("a series of blocked areas: one occurrence changed alone, then the series deleted", async () => {
  await page.locator('[data-help="timer.blockedAreas"]').click();
  const list = page.locator("[data-blocked-list]");
  await list.waitFor();
  await page.getByText(blocked.none.replace("{days}", "14")).waitFor();

  await list.locator('[data-help="blockedArea.add"]').click();
  const form = page.locator("[data-blocked-dialog]");
  await form.waitFor();
  await form.locator('[data-help="blockedArea.date"]').fill(isoDate(2));
  await chooseTime(form, "blockedArea.startTime", "12:00");
  await form.locator('[data-help="blockedArea.duration"]').fill("60");
  await form.locator('[data-help="blockedArea.label"]').fill("Mittag");
  await form.locator('[data-help="blockedArea.repeat"]').selectOption("daily");
  await form.locator('[data-help="blockedArea.until"]').fill(isoDate(4));
  await page.locator('button[form="blocked-area-form"]').click();
  await form.waitFor({ state: "detached" });
  const occurrences = list.locator("[data-occurrence]");
  await page.waitForFunction(
    () => document.querySelectorAll("[data-occurrence]").length === 3,
  );
  assert.match(await occurrences.nth(1).innerText(), /Mittag[\s\S]*Serie/);

  await occurrences
    .nth(1)
    .getByRole("button", { name: blocked.edit, exact: true })
    .click();
  await page.locator('[data-series-choice="occurrence"]').click();
  await form.waitFor();
  assert.equal(
    await form.locator('[data-help="blockedArea.date"]').inputValue(),
    isoDate(3),
  );
  await chooseTime(form, "blockedArea.startTime", "13:30");
  await page.locator('button[form="blocked-area-form"]').click();
  await form.waitFor({ state: "detached" });
  await page.waitForFunction(() =>
    document
      .querySelectorAll("[data-occurrence]")[1]
      ?.textContent.includes("13:30"),
  );
  assert.doesNotMatch(await occurrences.nth(1).innerText(), /Serie/);
  await page.screenshot({ path: outputPath("tracking-blocked-areas.png") });

  await occurrences
    .first()
    .getByRole("button", { name: blocked.delete, exact: true })
    .click();
  await page.locator('[data-series-choice="series"]').click();
  await page.waitForFunction(
    () => document.querySelectorAll("[data-occurrence]").length === 1,
  );
  assert.match(await occurrences.first().innerText(), /13:30/);
  assert.deepEqual(problems, []);
});

test("a list longer than a screen builds a screenful, announces its length, and its oldest entry opens by keyboard", async () => {
  // The blocked areas dialog of the test before is still open.
  await page
    .locator('[role="dialog"]:has([data-blocked-list]) [data-modal-close]')
    .click();
  await page.locator("[data-blocked-list]").waitFor({ state: "detached" });
  const projectId = await page
    .locator('[data-project-id]:has([aria-current="true"])')
    .getAttribute("data-project-id");
  const count = 150;
  const day = 86400000;
  const first = Date.now() - 400 * day;
  for (let i = 0; i < count; i += 1)
    await invokeOnPage("entry_add", {
      projectId,
      startTime: first + i * day,
      durationMs: 1800000,
      note: `Entry ${i}`,
    });
  const grid = page.locator("[data-entries-list] [role='grid']");
  await page.waitForFunction(
    (count) =>
      document
        .querySelector("[data-entries-list] [role='grid']")
        ?.getAttribute("aria-rowcount") === String(count),
    count,
  );
  await rows().first().waitFor();
  const built = await rows().count();
  assert.ok(built < count, `${built} of ${count} rows built`);
  const notes = await rows().locator(".note").allTextContents();
  assert.deepEqual(
    notes.slice(0, 5),
    [149, 148, 147, 146, 145].map((i) => `Entry ${i}`),
  );

  // End reaches the last row, which is built on the way and tells its place in the list.
  await rows().first().focus();
  await page.keyboard.press("End");
  const focused = page.locator("[data-entry-id]:focus");
  await page.waitForFunction(
    (count) =>
      document.activeElement?.getAttribute("aria-rowindex") === String(count),
    count,
  );
  assert.equal(await focused.locator(".note").textContent(), "Entry 0");
  assert.equal(await grid.getAttribute("aria-rowcount"), String(count));
  await page.keyboard.press("Enter");
  const dialog = page.locator("[data-entry-dialog]");
  await dialog.waitFor();
  assert.equal(
    await dialog.locator('[data-field="note"]').inputValue(),
    "Entry 0",
  );
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });
  assert.deepEqual(problems, []);
});

test("time typed by hand: the duration is read as typed, checked and saved as a new entry", async () => {
  const form = page.locator("[data-manual-entry]");
  const duration = form.locator('[data-field="manual-duration"]');
  const save = form.locator('[data-help="manualEntry.save"]');
  const shorter = form.locator('[data-help="manualEntry.shorter"]');

  await duration.fill("2:75");
  assert.equal(await save.isDisabled(), true);
  await duration.fill("99999999:00");
  await save.click();
  await page
    .locator("[data-notice-type=error]", {
      hasText: errors.durationTooLong.replace("{days}", "366"),
    })
    .waitFor();

  await duration.fill("20");
  assert.equal(await shorter.isDisabled(), true);
  await duration.fill("1h 30m");
  await shorter.click();
  assert.equal(await duration.inputValue(), "1:15");
  await form.locator('[data-help="manualEntry.longer"]').click();
  assert.equal(await duration.inputValue(), "1:30");

  await form.locator('[data-help="manualEntry.date"]').fill(isoDate(1));
  await chooseTime(form, "manualEntry.start", "10:30");
  await form.locator('[data-help="manualEntry.note"]').fill("Typed by hand");
  await save.click();
  await page
    .locator("[data-notice-type=success]", { hasText: entries.notices.saved })
    .waitFor();
  await page.waitForFunction(() =>
    document
      .querySelector("[data-entry-id]")
      ?.textContent.includes("Typed by hand"),
  );
  assert.equal(await duration.inputValue(), "");
  assert.equal(
    await form.locator('[data-help="manualEntry.note"]').inputValue(),
    "",
  );
  await page.screenshot({ path: outputPath("tracking-manual-entry.png") });
  assert.deepEqual(problems, []);
});

// Selects the project named `name` in the sidebar and waits until the page is quiet again.
async function selectQuietly(name) {
  await page
    .locator('[data-help="sidebar.project"]', { hasText: name })
    .click();
  await page.waitForFunction(
    () => !document.querySelector('[data-timer-toggle="start"]')?.disabled,
  );
  await page.waitForTimeout(500);
}

test("switching project asks the host once for the project's activities", async () => {
  await page.locator('[data-help="sidebar.newProjectName"]').fill("Second");
  await page.locator('[data-help="sidebar.addProject"]').click();
  await selectQuietly("Second");
  const before = sent.length;
  await selectQuietly("Website");
  // The timer's and the manual entry's activity choice ask at the same moment; one request
  // serves both. (The settings' activity scope asks for all activities, without a project.)
  const reads = sent
    .slice(before)
    .filter((c) => c.command === "activities_list" && c.args?.projectId);
  assert.equal(reads.length, 1, JSON.stringify(reads));
});
