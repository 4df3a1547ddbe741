// Start-up on real stored data: a first start on an empty data folder, a start on a damaged
// state record (damaged from outside with the sqlite3 tool, as a broken disk or an editor
// would), discarding it, and the clean start after that.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import {
  collectProblems,
  launchBrowser,
  outputPath,
  startServe,
} from "./serve_host.mjs";

// The start page's language is German unless another was chosen; the texts come from its table.
const german = JSON.parse(
  readFileSync(new URL("../../locales/de/app.json", import.meta.url), "utf8"),
).storageBootstrap;
const dataDir = mkdtempSync(path.join(tmpdir(), "tikra-e2e-startup-"));
let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  rmSync(dataDir, { recursive: true, force: true });
});

const isReady = () => document.documentElement.classList.contains("app-ready");

// Runs `visit(page)` against a host started on the shared data folder, then stops the host.
async function withHost(visit) {
  const host = await startServe({ dataDir });
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
  });
  try {
    const page = await context.newPage();
    const problems = collectProblems(page);
    await page.goto(host.url);
    await page.waitForFunction(isReady, null, { timeout: 15000 });
    await visit(page, problems);
  } finally {
    await context.close();
    await host.stop();
  }
}

async function expectMainFrame(page) {
  await page.locator("[data-summary]").waitFor({ timeout: 15000 });
  assert.equal(
    await page.locator("[data-workspace-id]").getAttribute("data-workspace-id"),
    "ws_default",
  );
  assert.equal(
    await page.locator("[data-app-version]").getAttribute("data-app-version"),
    "0.16.17",
  );
}

test("the first start on an empty data folder shows the main frame", async () => {
  await withHost(async (page, problems) => {
    await expectMainFrame(page);
    assert.equal(await page.getByRole("alert").count(), 0);
    assert.deepEqual(problems, []);
  });
});

test("a damaged state record shows the damaged-data screen; discarding starts clean", async () => {
  execFileSync("sqlite3", [
    path.join(dataDir, "tikranext.db"),
    "UPDATE state SET data = '{\"projects\": [' WHERE id = 'current';",
  ]);

  await withHost(async (page) => {
    const screen = page.getByRole("alert");
    await screen.getByRole("heading").waitFor({ timeout: 15000 });
    assert.equal(
      await screen.getByRole("heading").textContent(),
      german.corruptTitle,
    );
    assert.match(await screen.locator("pre").textContent(), /"current"/);
    await page.screenshot({ path: outputPath("startup-damaged-data.png") });

    await page.getByRole("button", { name: german.discard }).click();
    const confirm = page.getByRole("dialog", {
      name: german.discardConfirmTitle,
    });
    await confirm.waitFor();
    await confirm
      .getByRole("button", { name: german.discardConfirmAction })
      .click();
    await expectMainFrame(page);
  });

  await withHost(async (page, problems) => {
    await expectMainFrame(page);
    assert.equal(await page.getByRole("alert").count(), 0);
    assert.deepEqual(problems, []);
  });

  const setAside = execFileSync("sqlite3", [
    path.join(dataDir, "tikranext.db"),
    "SELECT raw FROM quarantine WHERE key = 'current';",
  ])
    .toString()
    .trim();
  assert.equal(setAside, '{"projects": [');
});
