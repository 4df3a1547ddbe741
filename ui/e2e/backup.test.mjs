// Backups against the real host: a folder typed in the settings (serve mode runs on this
// machine), "Back up now" in the backup history, a change, then "Load" of that backup restores
// the old data after a safety backup of the changed state landed in the same folder. The
// first-run wizard restores a downloaded backup file into an empty workspace, without a safety
// backup, and does not come back. An encrypted backup from another data folder restores in the
// settings once its password is given; the reminder switch there saves at once.
import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { test } from "node:test";
import { invoke, localeTable, visitHost } from "./app_page.mjs";
import { dataFolders, useBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

const backup = localeTable("de", "backup");
const welcome = localeTable("de", "welcome");
const settings = localeTable("de", "settings");

const shared = useBrowser();
const folders = dataFolders("backup");

const projectNames = async (page) =>
  (await invoke(page, "projects_list")).projects.map((project) => project.name);

test("a backup in the chosen folder brings the old data back after a safety backup", async () => {
  const dataDir = folders();
  const backupFolder = folders();
  await visitHost(shared.browser, dataDir, async (page, problems) => {
    await invoke(page, "project_add", { name: "Before" });

    await page.locator('[data-help="header.settings"]').click();
    const dialog = page.getByRole("dialog", { name: settings.title });
    await dialog
      .getByRole("navigation")
      .getByRole("button", { name: settings.sections.backup, exact: true })
      .click();
    await dialog.getByLabel(backup.settings.typedLabel).fill(backupFolder);
    await dialog
      .getByRole("button", { name: backup.settings.saveFolder })
      .click();
    await page.getByText(backup.settings.folderSaved).waitFor();
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });

    await page.locator('[data-help="header.backupHistory"]').click();
    const history = page.getByTestId("backup-history");
    await history.getByText(backupFolder).waitFor();
    await history.getByText(backup.history.empty).waitFor();
    await history
      .getByRole("button", { name: backup.history.backUpNow })
      .click();
    await page.getByText(backup.stored).waitFor();
    await history.getByTestId("backup-row").first().waitFor();
    assert.equal(await history.getByTestId("backup-row").count(), 1);
    // The row names the backup by its time, not by its file name.
    assert.match(
      await history.getByTestId("backup-row").first().innerText(),
      /\d{1,2}:\d{2}/,
    );
    await page.screenshot({ path: outputPath("backup-history.png") });

    await invoke(page, "project_add", { name: "After" });
    assert.deepEqual((await projectNames(page)).sort(), ["After", "Before"]);

    await history.getByRole("button", { name: backup.history.load }).click();
    const question = page.getByRole("dialog", { name: backup.restore.title });
    await question
      .getByText(backup.restore.safetyToFolder, { exact: false })
      .waitFor();
    await question
      .getByRole("button", { name: backup.restore.everything })
      .click();
    await page.getByText(backup.restore.restored).waitFor();

    assert.deepEqual(await projectNames(page), ["Before"]);
    const files = readdirSync(backupFolder);
    assert.equal(files.length, 2, files.join(", "));
    assert.ok(
      files.some((name) => name.startsWith("tikranext-safety-backup-")),
    );
    assert.ok(files.every((name) => name.endsWith(".plain.json")));
    // The history lists the safety backup beside the one restored.
    await history.getByText(backup.history.safety).waitFor();
    assert.deepEqual(problems, []);
  });
});

test("the first-run wizard restores a backup file and stays closed", async () => {
  let file;
  await visitHost(shared.browser, folders(), async (page) => {
    await invoke(page, "project_add", { name: "From the file" });
    const offered = await invoke(page, "backup_download");
    assert.match(
      offered.fileName,
      /^tikranext-backup-\d{4}-\d{2}-\d{2}\.plain\.json$/,
    );
    file = {
      name: offered.fileName,
      mimeType: "application/json",
      buffer: Buffer.from(offered.contentBase64, "base64"),
    };
  });

  const dataDir = folders();
  await visitHost(
    shared.browser,
    dataDir,
    async (page, problems) => {
      const wizard = page.locator("[role=dialog]:has([data-welcome-step])");
      await wizard.getByText(welcome.restore.hint).waitFor();
      await page.getByTestId("welcome-restore-file").setInputFiles(file);
      const question = page.getByRole("dialog", { name: backup.restore.title });
      await question.getByText(backup.restore.explain).waitFor();
      assert.equal(
        await question.getByText(backup.restore.safetyDownload).count(),
        0,
      );
      await question
        .getByRole("button", { name: backup.restore.everything })
        .click();
      await page.getByText(backup.restore.restored).waitFor();
      await wizard.waitFor({ state: "detached" });
      assert.deepEqual(await projectNames(page), ["From the file"]);
      assert.deepEqual(problems, []);
    },
    { welcome: true },
  );
  await visitHost(
    shared.browser,
    dataDir,
    async (page) => {
      assert.deepEqual(await projectNames(page), ["From the file"]);
      assert.equal(await page.locator("[data-welcome-step]").count(), 0);
    },
    { welcome: true },
  );
});

test("an encrypted backup from elsewhere asks for its password, then restores", async () => {
  const password = "Grüße sicher 1";
  let file;
  await visitHost(shared.browser, folders(), async (page) => {
    await invoke(page, "security_set_password", { current: "", password });
    await invoke(page, "security_set_encryption", {
      on: true,
      current: password,
    });
    await invoke(page, "project_add", { name: "Sealed" });
    const offered = await invoke(page, "backup_download");
    assert.equal(offered.encrypted, true);
    assert.match(offered.fileName, /\.enc\.json$/);
    file = {
      name: offered.fileName,
      mimeType: "application/json",
      buffer: Buffer.from(offered.contentBase64, "base64"),
    };
    assert.ok(!file.buffer.toString("utf8").includes("Sealed"));
  });

  await visitHost(shared.browser, folders(), async (page, problems) => {
    await invoke(page, "project_add", { name: "Here" });
    await page.locator('[data-help="header.settings"]').click();
    const dialog = page.getByRole("dialog", { name: settings.title });
    await dialog
      .getByRole("navigation")
      .getByRole("button", { name: settings.sections.backup, exact: true })
      .click();
    // No at-rest encryption here: no switch, the plain notice.
    await dialog.getByText(backup.settings.plainNotice).waitFor();
    assert.equal(await dialog.getByLabel(backup.settings.encrypt).count(), 0);
    await dialog.getByText(backup.settings.statusDue).waitFor();
    await dialog.getByLabel(backup.settings.remind).uncheck();
    await dialog.getByText(backup.settings.statusDisabled).waitFor();
    assert.equal(await dialog.getByLabel(backup.settings.interval).count(), 0);

    await page.getByTestId("backup-restore-file").setInputFiles(file);
    const prompt = page.getByRole("dialog", { name: backup.password.title });
    await prompt.getByText(backup.password.message).waitFor();
    await prompt.getByLabel(backup.password.label).fill("falsch falsch");
    await prompt.getByRole("button", { name: backup.password.submit }).click();
    await prompt.getByText(backup.password.mismatch).waitFor();
    assert.deepEqual(await projectNames(page), ["Here"]);

    await prompt.getByLabel(backup.password.label).fill(password);
    await prompt.getByRole("button", { name: backup.password.submit }).click();
    const question = page.getByRole("dialog", { name: backup.restore.title });
    await question
      .getByRole("button", { name: backup.restore.everything })
      .click();
    await page.getByText(backup.restore.restored).waitFor();
    assert.deepEqual(await projectNames(page), ["Sealed"]);
    assert.deepEqual(problems, []);
  });
});
