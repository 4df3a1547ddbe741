// The app password and encryption end to end: set a password and encrypt in the settings, see
// that the database file holds no note in plain text, restart the host, meet the lock screen,
// have a wrong password refused and open the data with the right one.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { test } from "node:test";
import { invoke, localeTable, visitHost } from "./app_page.mjs";
import { dataFolders, useBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

const settings = localeTable("de", "settings");
const security = settings.security;
const appLock = localeTable("de", "appLock");
const shared = useBrowser();
const dataDir = dataFolders("security")();
const PASSWORD = "Kaffee & Kuchen 2026";
const NOTE = "Vertraulich: Kündigung Müller besprechen";

async function openSecurity(page) {
  await page.locator('[data-help="header.settings"]').click();
  const dialog = page.getByRole("dialog", { name: settings.title });
  await dialog
    .getByRole("navigation")
    .getByRole("button", { name: settings.sections.security, exact: true })
    .click();
  return dialog;
}

function databaseDump() {
  return execFileSync(
    "sqlite3",
    [path.join(dataDir, "tikranext.db"), ".dump"],
    {
      maxBuffer: 64 * 1024 * 1024,
    },
  ).toString();
}

test("a password set and the data encrypted lock the next start; only the right password opens it", async () => {
  await visitHost(shared.browser, dataDir, async (page, problems) => {
    const { project } = await invoke(page, "project_add", { name: "Intern" });
    await invoke(page, "entry_add", {
      projectId: project.id,
      startTime: Date.UTC(2026, 11, 14, 9),
      durationMs: 3600000,
      note: NOTE,
    });
    assert.ok(
      databaseDump().includes(NOTE),
      "the note lies in plain text first",
    );

    const dialog = await openSecurity(page);
    await dialog.getByText(security.statusOff).waitFor();
    await dialog.locator("#settings-security-password").fill(PASSWORD);
    await dialog.locator("#settings-security-repeat").fill("Kaffee");
    await dialog.getByText(security.mismatch).waitFor();
    await dialog.locator("#settings-security-repeat").fill(PASSWORD);
    await dialog.getByRole("button", { name: security.setButton }).click();
    await page.getByText(security.set).waitFor();
    await dialog.getByText(security.statusOn).waitFor();

    await dialog.locator("#settings-security-current").fill(PASSWORD);
    await dialog.locator("#settings-security-encrypt").click();
    const confirm = page.getByRole("dialog", { name: security.encryptTitle });
    await confirm
      .getByRole("button", { name: security.encryptConfirm })
      .click();
    await page.getByText(security.encrypted).waitFor({ timeout: 30000 });
    assert.ok(await dialog.locator("#settings-security-encrypt").isChecked());
    await page.screenshot({ path: outputPath("security-encrypted.png") });
    assert.deepEqual(problems, []);
  });

  const dump = databaseDump();
  assert.ok(!dump.includes(NOTE), "no note in plain text");
  assert.ok(!dump.includes("Intern"), "no project name in plain text");
  assert.match(dump, /aes-256-gcm/);
  assert.ok(!dump.includes(PASSWORD), "the password is stored nowhere");

  await visitHost(
    shared.browser,
    dataDir,
    async (page, problems) => {
      const screen = page.getByRole("alert");
      await screen.getByRole("heading", { name: appLock.title }).waitFor();
      assert.equal(await page.locator("[data-summary]").count(), 0);
      const field = page.getByLabel(appLock.password);
      await field.fill("Kaffee & Kuchen 2025");
      await page.getByRole("button", { name: appLock.unlock }).click();
      await page.getByText(appLock.wrong).waitFor();
      assert.equal(await field.inputValue(), "");
      await page.screenshot({ path: outputPath("security-lock-screen.png") });

      await field.fill(PASSWORD);
      await page.getByRole("button", { name: appLock.unlock }).click();
      await page.locator("[data-summary]").waitFor({ timeout: 15000 });
      await page.getByText(NOTE).first().waitFor();
      assert.deepEqual(problems, []);
    },
    { welcome: true },
  );
});
