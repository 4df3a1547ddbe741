// The command line and a page on the same data, as two processes: a serve host with the page
// open, and `tikranext start`/`stop` run from a terminal. The page shows the command line's
// timer, and its end, within a second, without being reloaded.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { test } from "node:test";
import { promisify } from "node:util";
import { invoke, openApp } from "./app_page.mjs";
import { dataFolders, useBrowser } from "./fixtures.mjs";
import { startServe } from "./serve_host.mjs";

const run = promisify(execFile);
const shared = useBrowser();
const folder = dataFolders("cli");

function commandLine(dataDir, ...args) {
  return run(process.env.TIKRA_BIN, ["--data-dir", dataDir, ...args]);
}

test("a timer started and stopped on the command line shows in the open page", async () => {
  const dataDir = folder();
  const host = await startServe({ dataDir });
  try {
    const { page, context } = await openApp(shared.browser, host.url);
    await invoke(page, "project_add", { name: "Website" });
    await page.locator('[data-timer-toggle="start"]').waitFor();

    const started = await commandLine(
      dataDir,
      "start",
      "web",
      "From the terminal",
    );
    assert.match(started.stdout, /^Started Website at /);
    await page.locator('[data-timer-toggle="stop"]').waitFor({ timeout: 1000 });
    assert.match(
      await page.locator("[data-timer-running]").innerText(),
      /Website/,
    );

    await commandLine(dataDir, "stop");
    await page
      .locator('[data-timer-toggle="start"]')
      .waitFor({ timeout: 1000 });
    const status = await commandLine(dataDir, "status").catch((e) => e);
    assert.equal(status.code, 1);
    assert.equal(status.stdout, "No timer running\n");
    await context.close();
  } finally {
    await host.stop();
  }
});
