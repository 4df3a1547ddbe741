// The app as a page sees it: opening it in a fresh browser context, waiting until it says it is
// ready, calling the bridge as the page does, and reading the texts it shows from the locale
// tables, so tests look for what a user reads rather than for copies of it.
import { readFileSync } from "node:fs";
import { collectProblems, skipWelcome, startServe } from "./serve_host.mjs";

export const DESKTOP = { width: 1280, height: 800 };
const READY_TIMEOUT_MS = 15000;

const isReady = () => document.documentElement.classList.contains("app-ready");

// Readiness is also reported for a start-up error screen; tests that need the main view wait
// for it on their own.
export function waitForReady(page, timeout = READY_TIMEOUT_MS) {
  return page.waitForFunction(isReady, null, { timeout });
}

// One group of a language's texts, e.g. localeTable("de", "settings").
export function localeTable(language, group) {
  return JSON.parse(
    readFileSync(
      new URL(`../../locales/${language}/${group}.json`, import.meta.url),
      "utf8",
    ),
  );
}

export const invoke = (page, command, args = {}) =>
  page.evaluate(
    ([name, values]) => window.tikraBridge.invoke(name, values),
    [command, args],
  );

// { context, page, problems } once the app at `url` is ready. `prepare(page)` runs before the
// page loads (to watch requests or take over the clock); the welcome wizard is skipped unless
// `welcome` is true, for tests about the wizard or about screens shown instead of it.
export async function openApp(
  browser,
  url,
  { viewport = DESKTOP, prepare, welcome = false } = {},
) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const problems = collectProblems(page);
  await prepare?.(page);
  await page.goto(url);
  await waitForReady(page);
  if (!welcome) await skipWelcome(page);
  return { context, page, problems };
}

// Starts a host on `dataDir`, runs `visit(page, problems)` in the app opened as by openApp,
// then closes the page and stops the host; the folder stays for the next start.
export async function visitHost(browser, dataDir, visit, options) {
  const host = await startServe({ dataDir });
  try {
    const { context, page, problems } = await openApp(
      browser,
      host.url,
      options,
    );
    try {
      await visit(page, problems);
    } finally {
      await context.close();
    }
  } finally {
    await host.stop();
  }
}

// Sets a time-of-day field in its default `select` mode: the hour list, then the minute list
// (whose choices follow the hour).
export async function chooseTime(scope, help, clock) {
  const [hour, minute] = clock.split(":").map(Number);
  const field = scope.locator(`[data-help="${help}"]`);
  await field.locator('[data-time-part="hour"]').selectOption(String(hour));
  await field.locator('[data-time-part="minute"]').selectOption(String(minute));
}
