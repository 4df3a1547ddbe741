import assert from "node:assert/strict";
import { test } from "node:test";
import { waitForReady } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";

const shared = useHostAndBrowser();

test("a script that fails to load shows the files message with its address; Reload recovers", async () => {
  const context = await shared.browser.newContext();
  const page = await context.newPage();
  await page.route("**/assets/*.js", (route) => route.abort());
  await page.goto(shared.host.url);

  const splash = page.locator("#boot-splash[data-boot-message='files']");
  await splash.waitFor({ timeout: 15000 });
  // The host serves the page in German until a language is stored.
  assert.equal(
    await page.locator("#boot-title").textContent(),
    "Die App konnte nicht geladen werden",
  );
  assert.match(
    await page.locator("#boot-detail").textContent(),
    /\/assets\/[^/]+\.js$/,
  );
  assert.equal(
    await page.evaluate(() =>
      document.documentElement.classList.contains("app-ready"),
    ),
    false,
  );

  await page.unroute("**/assets/*.js");
  await Promise.all([
    page.waitForEvent("load"),
    page.locator("#boot-reload").click(),
  ]);
  await waitForReady(page);
  await context.close();
});
