// Cold start in serve mode on a seeded data folder: from launching the host until the main view
// in headless Chromium shows the workspace — its overview loaded (`data-summary` on the frame)
// and the first rows of the selected project's entries on screen — and the host's peak memory
// (VmHWM) at that moment. The browser is started beforehand and
// each run gets a fresh browser context, so only the host's start and the page's load count:
// a new tab keeps the browser busy for about a second after it opens (its renderer starting up),
// and the previous run's host and context wind down, so each run waits for a quiet machine first.
// One start before the measured ones is not counted: it finds the generated workspace as it was
// made, with a timer running since long before today, which the program stops at the first
// blocked area and stores; every later start opens what is stored, as a user's does.
//   node bench/startup.mjs --bin PATH --data-dir DIR [--runs N]
// Prints {"runs": [{"startMs": …, "peakKb": …}, …]} as JSON.
import { readFileSync } from "node:fs";
import { performance } from "node:perf_hooks";
import { DESKTOP, waitForReady } from "../ui/e2e/app_page.mjs";
import { launchBrowser, startServe } from "../ui/e2e/serve_host.mjs";
import { option } from "./options.mjs";
import { quietMachine } from "./quiet.mjs";

const READY_TIMEOUT_MS = 60000;
const DATA_SELECTOR = ".frame[data-summary] [data-entry-id]";

// Checked on every frame: a selector wait polls ever more slowly (up to every 500 ms) and
// would add its own delay to the figure. Shown means laid out with a size and not hidden.
function dataShown(selector) {
  const element = document.querySelector(selector);
  if (!element) return false;
  const box = element.getBoundingClientRect();
  return (
    box.width > 0 &&
    box.height > 0 &&
    getComputedStyle(element).visibility !== "hidden"
  );
}

function peakMemoryKb(pid) {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const match = /^VmHWM:\s+(\d+) kB$/m.exec(status);
  if (!match) throw new Error(`no VmHWM for process ${pid}`);
  return Number(match[1]);
}

async function measure(browser, dataDir) {
  const context = await browser.newContext({ viewport: DESKTOP });
  const page = await context.newPage();
  await quietMachine();
  const started = performance.now();
  const host = await startServe({ dataDir });
  try {
    await page.goto(host.url);
    // Readiness is also reported for a start-up error screen; only the main view counts.
    await waitForReady(page, READY_TIMEOUT_MS);
    await page.waitForFunction(dataShown, DATA_SELECTOR, {
      polling: "raf",
      timeout: READY_TIMEOUT_MS,
    });
    const startMs = performance.now() - started;
    return { startMs, peakKb: peakMemoryKb(host.pid) };
  } finally {
    await context.close();
    await host.stop();
  }
}

process.env.TIKRA_BIN = option("--bin");
const dataDir = option("--data-dir");
const count = Number(option("--runs", "5"));
const browser = await launchBrowser();
try {
  await measure(browser, dataDir);
  const runs = [];
  for (let i = 0; i < count; i += 1) runs.push(await measure(browser, dataDir));
  console.log(JSON.stringify({ runs }));
} finally {
  await browser.close();
}
