// What a user feels: from a click until the page shows its result, in headless Chromium against
// serve mode on a seeded data folder. Each run switches to another project (until its newest
// entry heads the list), opens the newest entry's dialog, saves a new note (until the list
// shows it), opens the settings (until a section shows), starts the timer (until it shows
// running) and stops it (until the new entry heads the list). The click is the page's own
// click on the element, and the result counts as shown once the page's DOM holds it laid out:
// checked after every change of the DOM, so no polling interval adds to the figure. Before
// each click the host must have finished what the one before made it do (its write) and the
// machine must be quiet. Starting fails inside a blocked area (the generated workspace blocks
// every weekday's lunch hour, a weekly meeting and more), so the host runs in a time zone where
// it is the small hours now, when nothing is blocked.
//   node bench/interactions.mjs --bin PATH --data-dir DIR [--runs N]
// Prints {"interactions": {"<name>": [ms, …], …}} as JSON.
import { DESKTOP, invoke, waitForReady } from "../ui/e2e/app_page.mjs";
import { launchBrowser, startServe } from "../ui/e2e/serve_host.mjs";
import { option } from "./options.mjs";
import { quietMachine, quietProcess } from "./quiet.mjs";

const READY_TIMEOUT_MS = 60000;
const SHOWN_TIMEOUT_MS = 30000;

// Runs in the page: clicks `target` and resolves with the milliseconds until `check` holds
// for `arg`. The checks read the layout, so the time includes laying out what they find.
function clickUntilShown({ target, check, arg, timeoutMs }) {
  const shown = (element) => {
    if (!element) return false;
    const box = element.getBoundingClientRect();
    return (
      box.width > 0 &&
      box.height > 0 &&
      getComputedStyle(element).visibility !== "hidden"
    );
  };
  const firstRow = () => document.querySelector("[data-entry-id]");
  const noDialog = () => !document.querySelector("[data-entry-dialog]");
  const checks = {
    timerRunning: () =>
      shown(document.querySelector('[data-timer-toggle="stop"]')) &&
      shown(document.querySelector("[data-timer-running]")),
    // A stopped timer's entry is the newest of its project.
    newFirstEntry: (before) =>
      !document.querySelector("[data-entry-live]") &&
      firstRow()?.dataset.entryId !== before &&
      shown(firstRow()),
    firstEntry: (id) => firstRow()?.dataset.entryId === id && shown(firstRow()),
    entryDialog: () => shown(document.querySelector("[data-entry-dialog]")),
    firstEntryNote: (note) =>
      noDialog() && firstRow()?.textContent.includes(note) && shown(firstRow()),
    settingsSection: () =>
      shown(document.getElementById("settings-section-title")),
  };
  const element = document.querySelector(target);
  if (!element) return Promise.reject(new Error(`nothing to click: ${target}`));
  return new Promise((resolve, reject) => {
    let started = 0;
    let done = false;
    const observer = new MutationObserver(() => finish());
    const timeout = setTimeout(() => {
      if (done) return;
      done = true;
      observer.disconnect();
      reject(new Error(`${check} not shown within ${timeoutMs} ms`));
    }, timeoutMs);
    function finish() {
      if (done || !checks[check](arg)) return;
      const elapsed = performance.now() - started;
      done = true;
      observer.disconnect();
      clearTimeout(timeout);
      resolve(elapsed);
    }
    observer.observe(document.body, {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
    });
    started = performance.now();
    element.click();
    finish();
  });
}

function timeClick(page, target, check, arg = null) {
  return page.evaluate(clickUntilShown, {
    target,
    check,
    arg,
    timeoutMs: SHOWN_TIMEOUT_MS,
  });
}

const firstEntryId = (page) =>
  page.evaluate(
    () => document.querySelector("[data-entry-id]")?.dataset.entryId ?? null,
  );

// The newest entry of a project, as the host lists it.
async function newestEntry(page, projectId) {
  const view = await invoke(page, "tracking_view", {
    projectId,
    period: "all",
    activityFilter: "all",
    onlyOpen: false,
    from: 0,
    to: 1,
  });
  return view.rows[0]?.id ?? null;
}

// The selected project and the first other one in the sidebar that has entries.
async function twoProjects(page) {
  const selected = await page
    .locator('[data-project-id]:has([aria-current="true"])')
    .getAttribute("data-project-id");
  const ids = await page
    .locator("[data-project-id]")
    .evaluateAll((rows) => rows.map((row) => row.dataset.projectId));
  for (const id of ids) {
    if (id !== selected && (await newestEntry(page, id))) return [selected, id];
  }
  throw new Error("no second project with entries");
}

async function settle(host) {
  await quietProcess(host.pid);
  await quietMachine();
}

async function oneRun(page, host, projects, run, figures) {
  const target = projects[(run + 1) % 2];
  const expected = await newestEntry(page, target);
  await settle(host);
  figures.switchProject.push(
    await timeClick(
      page,
      `[data-project-id="${target}"] [data-help="sidebar.project"]`,
      "firstEntry",
      expected,
    ),
  );

  await settle(host);
  figures.openEntry.push(
    await timeClick(page, "[data-entry-id] .what", "entryDialog"),
  );
  const note = `Measured note ${run}`;
  await page.locator('[data-entry-dialog] [data-field="note"]').fill(note);
  await settle(host);
  figures.saveEntry.push(
    await timeClick(
      page,
      'button[form="entry-edit-form"]',
      "firstEntryNote",
      note,
    ),
  );

  await settle(host);
  figures.openSettings.push(
    await timeClick(page, '[data-help="header.settings"]', "settingsSection"),
  );
  await page.keyboard.press("Escape");
  await page.locator("#settings-section-title").waitFor({ state: "detached" });

  await settle(host);
  figures.start.push(
    await timeClick(page, '[data-timer-toggle="start"]', "timerRunning"),
  );
  const before = await firstEntryId(page);
  await settle(host);
  figures.stop.push(
    await timeClick(
      page,
      '[data-timer-toggle="stop"]',
      "newFirstEntry",
      before,
    ),
  );
}

// A fixed-offset zone where the local time is about 3 o'clock. POSIX offsets count west, so
// UTC+5 is "Etc/GMT-5"; the zones run from UTC−12 to UTC+14.
function smallHoursZone(now = new Date()) {
  let east = 3 - now.getUTCHours();
  if (east < -12) east += 24;
  if (east > 14) east -= 24;
  return east === 0
    ? "Etc/GMT"
    : `Etc/GMT${east > 0 ? "-" : "+"}${Math.abs(east)}`;
}

async function measure(browser, dataDir, runs) {
  const host = await startServe({ dataDir, env: { TZ: smallHoursZone() } });
  const context = await browser.newContext({ viewport: DESKTOP });
  try {
    const page = await context.newPage();
    await page.goto(host.url);
    await waitForReady(page, READY_TIMEOUT_MS);
    await page
      .locator(".frame[data-summary] [data-entry-id]")
      .first()
      .waitFor({ timeout: READY_TIMEOUT_MS });
    // A timer still running (no blocked area stopped it at the first start) stops first: the
    // project cannot change while it runs.
    const stop = page.locator('[data-timer-toggle="stop"]');
    if (await stop.count()) {
      await stop.click();
      await page.locator('[data-timer-toggle="start"]').waitFor();
    }
    const projects = await twoProjects(page);
    const figures = {
      switchProject: [],
      openEntry: [],
      saveEntry: [],
      openSettings: [],
      start: [],
      stop: [],
    };
    for (let run = 0; run < runs; run += 1)
      await oneRun(page, host, projects, run, figures);
    return figures;
  } finally {
    await context.close();
    await host.stop();
  }
}

process.env.TIKRA_BIN = option("--bin");
const dataDir = option("--data-dir");
const runs = Number(option("--runs", "5"));
const browser = await launchBrowser();
try {
  console.log(
    JSON.stringify({ interactions: await measure(browser, dataDir, runs) }),
  );
} finally {
  await browser.close();
}
