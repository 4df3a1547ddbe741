// Start-up on real stored data: a first start on an empty data folder, a start on a damaged
// state record (damaged from outside with the sqlite3 tool, as a broken disk or an editor
// would), discarding it, and the clean start after that.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { test } from "node:test";
import { localeTable, visitHost } from "./app_page.mjs";
import { dataFolders, useBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

// The start page's language is German unless another was chosen; the texts come from its table.
const german = localeTable("de", "app").storageBootstrap;
const shared = useBrowser();
const dataDir = dataFolders("startup")();

// Runs `visit(page, problems)` against a host started on the shared data folder, then stops the
// host. The wizard is left alone: a damaged start shows its own screen instead of the workspace.
const withHost = (visit) =>
  visitHost(shared.browser, dataDir, visit, { welcome: true });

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
    "UPDATE state SET data = '{\"projects\": [', in_rows = 0 WHERE id = 'current';",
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
