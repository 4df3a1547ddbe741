import assert from "node:assert/strict";
import { test } from "node:test";
import { invoke, localeTable, openApp, waitForReady } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";
import { startRelay } from "./relay.mjs";
import { launchBrowser, outputPath, startServe } from "./serve_host.mjs";

const shared = useHostAndBrowser();

const banner = (page) => page.locator("[data-connection-lost]");

async function connectionTexts(page) {
  const language = await page.evaluate(() => document.documentElement.lang);
  return localeTable(language, "app").connection;
}

// What a call answers right now: its value's name, or the error value it was refused with.
const callNow = (page) =>
  page.evaluate(() =>
    window.tikraBridge.invoke("app_info").then(
      (info) => info.name,
      (error) => error,
    ),
  );

test("a page reloaded 20 times, 300 ms apart, works at once afterwards", async () => {
  const { context, page } = await openApp(shared.browser, shared.host.url);
  const refusedStreams = [];
  page.on("response", (response) => {
    if (response.url().includes("/bridge/events") && response.status() !== 200)
      refusedStreams.push(response.status());
  });
  // Each page opens its stream before the next reload, so every reload leaves one behind.
  for (let reload = 0; reload < 20; reload += 1) {
    const streamOpened = page.waitForResponse((response) =>
      response.url().includes("/bridge/events"),
    );
    await page.reload({ waitUntil: "commit" });
    await streamOpened;
    await page.waitForTimeout(300);
  }
  await waitForReady(page);
  await page.locator("[data-summary]").waitFor();
  assert.equal((await invoke(page, "app_info")).name, "TikraNext");
  assert.deepEqual(refusedStreams, []);
  assert.equal(await banner(page).count(), 0);
  await context.close();
});

test("a page whose host stopped says so and refuses calls at once", async () => {
  const host = await startServe();
  const { context, page } = await openApp(shared.browser, host.url);
  try {
    assert.equal(await banner(page).count(), 0);
    await host.stop();
    await banner(page).waitFor();
    const texts = await connectionTexts(page);
    assert.equal(
      await banner(page).locator("strong").textContent(),
      texts.lost,
    );
    assert.equal(await callNow(page), "sessionLost");
    await page.screenshot({ path: outputPath("serve-connection-lost.png") });
  } finally {
    await context.close();
    await host.stop();
  }
});

test("a page that lost its host starts over when the host answers again", async () => {
  // The browser reaches the host through a relay the test cuts: to the page, the host is gone
  // while it keeps running, and back when the relay is mended.
  const relay = await startRelay(shared.host.port);
  const browser = await launchBrowser({ proxy: { server: relay.server } });
  try {
    const { page } = await openApp(browser, shared.host.url);
    await page.evaluate(() => {
      window.beforeTheLoss = true;
    });
    relay.cut();
    await banner(page).waitFor();
    assert.equal(await callNow(page), "sessionLost");

    relay.mend();
    await page.waitForFunction(() => window.beforeTheLoss === undefined);
    await waitForReady(page);
    await page.locator("[data-summary]").waitFor();
    assert.equal(await banner(page).count(), 0);
    assert.equal(await callNow(page), "TikraNext");
  } finally {
    await browser.close();
    await relay.close();
  }
});
