import assert from "node:assert/strict";
import { test } from "node:test";
import { DESKTOP, waitForReady } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";
import { collectProblems, outputPath, skipWelcome } from "./serve_host.mjs";

let context;
const shared = useHostAndBrowser(async ({ browser }) => {
  context = await browser.newContext({ viewport: DESKTOP });
});

// Records, from inside the page, how the start looked before the app was ready and in which
// order readiness and the splash's removal happened.
function recordStart() {
  const seen = (window.__startRecord = { atParse: null, order: [] });
  document.addEventListener("DOMContentLoaded", () => {
    const splash = document.getElementById("boot-splash");
    const app = document.getElementById("app");
    seen.atParse = {
      splashCovers:
        splash !== null && getComputedStyle(splash).position === "fixed",
      appInert: app.hasAttribute("inert"),
      appOpacity: getComputedStyle(app).opacity,
      ready: document.documentElement.classList.contains("app-ready"),
    };
    new MutationObserver(() => {
      const ready = document.documentElement.classList.contains("app-ready");
      if (ready && !seen.order.includes("ready")) seen.order.push("ready");
      if (
        !document.getElementById("boot-splash") &&
        !seen.order.includes("removed")
      ) {
        seen.order.push("removed");
      }
    }).observe(document.documentElement, {
      attributes: true,
      childList: true,
      subtree: true,
    });
  });
}

test("the splash covers the page until the app is ready, then is removed", async () => {
  const page = await context.newPage();
  const problems = collectProblems(page);
  await page.addInitScript(recordStart);
  await page.goto(shared.host.url);
  await page
    .locator("#boot-splash")
    .waitFor({ state: "detached", timeout: 15000 });

  const record = await page.evaluate(() => window.__startRecord);
  assert.deepEqual(record.atParse, {
    splashCovers: true,
    appInert: true,
    appOpacity: "0",
    ready: false,
  });
  assert.deepEqual(record.order, ["ready", "removed"]);
  // The first-start wizard, while open, holds the page inert in its own right.
  await skipWelcome(page);
  assert.equal(await page.locator("#app").getAttribute("inert"), null);
  assert.equal(
    await page.locator("[data-app-version]").getAttribute("data-app-version"),
    "0.16.17",
  );
  assert.deepEqual(problems, []);
  await page.screenshot({ path: outputPath("serve-start.png") });
  await page.close();
});

test("the bridge answers app_info and rejects an unknown command with a text", async () => {
  const page = await context.newPage();
  await page.goto(shared.host.url);
  const info = await page.evaluate(() => window.tikraBridge.invoke("app_info"));
  assert.equal(info.name, "TikraNext");
  assert.equal(info.version, "0.16.17");
  assert.equal(info.mode, "serve");

  const rejection = await page.evaluate(() =>
    window.tikraBridge.invoke("no_such_command").then(
      () => ({ settled: "resolved" }),
      (error) => ({ settled: "rejected", type: typeof error, error }),
    ),
  );
  assert.equal(rejection.settled, "rejected");
  assert.equal(rejection.type, "string");
  assert.match(rejection.error, /no_such_command/);
  await page.close();
});

test("a route of the app serves the start page", async () => {
  const page = await context.newPage();
  await page.goto(shared.host.url);
  const response = await page.goto(`${shared.host.origin}some/route`);
  assert.equal(response.status(), 200);
  await waitForReady(page);
  assert.equal(await page.title(), "TikraNext");
  await page.close();
});

test("a page opened without the token is refused", async () => {
  const stranger = await shared.browser.newContext();
  const page = await stranger.newPage();
  const response = await page.goto(shared.host.origin);
  assert.equal(response.status(), 401);
  await stranger.close();
});
