// The timer and the entries list against the real host: a project is created, the timer runs
// and stops into an entry, the entry is edited and deleted, and with the page's clock moved on
// the idle nudge appears and subtracts the break.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, test } from "node:test";
import {
  collectProblems,
  launchBrowser,
  outputPath,
  startServe,
} from "./serve_host.mjs";

// The page starts in German unless another language was chosen.
const text = (group) =>
  JSON.parse(
    readFileSync(
      new URL(`../../locales/de/${group}.json`, import.meta.url),
      "utf8",
    ),
  );
const entries = text("entries");
const app = text("app");

let host;
let browser;
let context;
let page;
let problems;
let session = null;

before(async () => {
  host = await startServe();
  browser = await launchBrowser();
  context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
  });
  page = await context.newPage();
  problems = collectProblems(page);
  page.on("request", (request) => {
    const found = new URL(request.url()).searchParams.get("session");
    if (found) session = found;
  });
  // The page's clock runs with real time until a test moves it on.
  await page.clock.install({ time: Date.now() });
  await page.goto(host.url);
  await page.waitForFunction(
    () => document.documentElement.classList.contains("app-ready"),
    null,
    { timeout: 15000 },
  );
  await skipWelcome();
});

after(async () => {
  await context?.close();
  await browser?.close();
  await host?.stop();
});

// A first start on empty data may greet with a wizard; it offers a way to skip it.
async function skipWelcome() {
  const skip = page
    .getByRole("dialog")
    .getByRole("button", { name: /überspringen|skip/i });
  try {
    await skip.first().waitFor({ timeout: 3000 });
  } catch {
    return;
  }
  await skip.first().click();
}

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

  await rows().first().locator(".what").click();
  const dialog = page.locator("[data-entry-dialog]");
  await dialog.waitFor();
  await dialog.locator('[data-field="duration"]').fill("1:30");
  await dialog.locator('[data-field="note"]').fill("Layout review and fixes");
  await page.locator('button[form="entry-edit-form"]').click();
  await dialog.waitFor({ state: "detached" });
  await page.waitForFunction(() =>
    document
      .querySelector("[data-entry-id]")
      ?.textContent.includes("Layout review and fixes"),
  );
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
