// Nothing lost, nothing silent, against the real host in serve mode. A failed save: lowering the
// running host's file-size limit to 0 makes every write it tries fail with an I/O error, as on
// a full disk; the page shows the banner until a change is stored again after the limit is
// lifted. Damaged records: a stored document that loses records on loading starts with a
// report, its original is in the quarantine, and the page offers it as a download.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { localeTable, openApp } from "./app_page.mjs";
import { dataFolders, useBrowser } from "./fixtures.mjs";
import { outputPath, startServe } from "./serve_host.mjs";

// The page starts in German; the texts looked for come from its tables.
const app = localeTable("de", "app");
const projects = localeTable("de", "projects");
const fill = (text, params) =>
  text.replace(/\{(\w+)\}/g, (_, name) => String(params[name]));

const shared = useBrowser();
const newFolder = dataFolders("storage-safety");

const sql = (dataDir, statement) =>
  execFileSync("sqlite3", [path.join(dataDir, "tikranext.db"), statement])
    .toString()
    .trim();

// Soft limit only: the hard limit stays, so lifting it again needs no privilege.
const setFileSizeLimit = (pid, limit) =>
  execFileSync("prlimit", ["--pid", String(pid), `--fsize=${limit}:`]);

async function createProject(page, name) {
  const field = page.getByLabel(projects.list.newName);
  await field.fill(name);
  await field.press("Enter");
}

// What the stored document holds at `jsonPath` ("$.<member>.<path>"), as sqlite3 prints it.
// The store keeps each top-level member that is no collection in a row of its own.
const stored = (dataDir, jsonPath) => {
  const [, member, rest] = /^\$\.(\w+)(.*)$/.exec(jsonPath);
  return sql(
    dataDir,
    `SELECT json_extract(data, '$${rest}') FROM state_members WHERE state_id = 'current' AND name = '${member}';`,
  );
};

async function waitForStored(dataDir, jsonPath, value) {
  for (let tries = 0; tries < 200; tries++) {
    if (stored(dataDir, jsonPath) === value) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${jsonPath} never became ${value}`);
}

test("a failed save shows the banner at once and until a change is stored again", async () => {
  const dataDir = newFolder();
  const host = await startServe({ dataDir, ignoreFileSizeSignal: true });
  try {
    const { context, page } = await openApp(shared.browser, host.url);
    // Skipping the welcome wizard stores this last; from here on nothing can be written.
    await waitForStored(dataDir, "$.settings.onboardingCompleted", "1");
    const banner = page.locator("[data-save-failed]");
    assert.equal(await banner.count(), 0);
    setFileSizeLimit(host.pid, 0);

    await createProject(page, "Alpha");
    await banner.waitFor();
    // The success notice of the change is still up: the banner came right behind it.
    assert.equal(
      await page.locator("[data-notice-type=success] .message").textContent(),
      app.notices.projectCreated,
    );
    assert.equal(
      await banner.locator(".message").textContent(),
      app.storageQuotaWarning.body,
    );
    await banner
      .getByRole("button", { name: app.storageQuotaWarning.action })
      .waitFor();
    await page.screenshot({ path: outputPath("storage-save-failed.png") });

    // Still full: the next change is not stored either, and the banner stays.
    await createProject(page, "Beta");
    await page.locator("aside li", { hasText: "Beta" }).waitFor();
    assert.equal(await banner.count(), 1);
    assert.equal(
      sql(
        dataDir,
        "SELECT COUNT(*) FROM state_records WHERE state_id = 'current' AND collection = 'projects';",
      ),
      "0",
    );

    setFileSizeLimit(host.pid, "unlimited");
    await createProject(page, "Gamma");
    await banner.waitFor({ state: "detached" });
    await context.close();
  } finally {
    await host.stop();
  }
  // The write that landed holds every change the failed ones could not store.
  assert.equal(
    sql(
      dataDir,
      "SELECT group_concat(json_extract(data, '$.name'), ',') FROM (SELECT data " +
        "FROM state_records WHERE state_id = 'current' AND collection = 'projects' " +
        "ORDER BY position);",
    ),
    "Alpha,Beta,Gamma",
  );
});

// Two projects, an activity of the first, entries of both; onboarding done, so no wizard.
function workspaceDocument() {
  return {
    projects: [
      { id: "p1", name: "Alpha" },
      { id: "p2", name: "Beta" },
    ],
    activities: [{ id: "a1", name: "Entwurf", projectId: "p1" }],
    entries: [
      {
        id: "e1",
        projectId: "p1",
        startTime: 1767258000000,
        durationMs: 3600000,
      },
      {
        id: "e2",
        projectId: "p1",
        startTime: 1767265200000,
        durationMs: 3600000,
      },
      {
        id: "e3",
        projectId: "p2",
        startTime: 1767272400000,
        durationMs: 3600000,
      },
    ],
    settings: { onboardingCompleted: true },
  };
}

const kinds = app.notices.droppedKinds;
const unreadable = (kind) => fill(app.storageDamage.unreadable, { kind });
const dropped = (details) => fill(app.storageDamage.dropped, { details });

const damagedCases = [
  {
    rule: "a project's name changed to a number",
    raw: () => {
      const document = workspaceDocument();
      document.projects[1].name = 5;
      return JSON.stringify(document);
    },
    report: dropped(`${kinds.projects}: 1, ${kinds.entries}: 1`),
  },
  {
    rule: "a stored state of null",
    raw: () => "null",
    report: app.storageDamage.replaced,
  },
  {
    rule: "projects stored as a number",
    raw: () => JSON.stringify({ ...workspaceDocument(), projects: 4 }),
    report: dropped(
      `${unreadable(kinds.projects)}, ${kinds.activities}: 1, ${kinds.entries}: 3`,
    ),
    screenshot: "storage-load-damage.png",
  },
];

for (const { rule, raw: makeRaw, report, screenshot } of damagedCases) {
  test(`damaged records (${rule}) start with a report and the original downloadable`, async () => {
    const dataDir = newFolder();
    const raw = makeRaw();

    // A first start makes the record; then it is damaged from outside, as an editor would.
    const first = await startServe({ dataDir });
    try {
      const { context } = await openApp(shared.browser, first.url, {
        welcome: true,
      });
      await context.close();
    } finally {
      await first.stop();
    }
    sql(
      dataDir,
      `UPDATE state SET data = '${raw.replaceAll("'", "''")}', revision = 5, in_rows = 0 WHERE id = 'current';`,
    );

    const host = await startServe({ dataDir });
    try {
      const { context, page } = await openApp(shared.browser, host.url);
      const banner = page.locator("[data-load-damage]");
      await banner.waitFor();
      assert.equal(await banner.locator(".message").textContent(), report);
      if (screenshot) await page.screenshot({ path: outputPath(screenshot) });

      assert.equal(
        sql(dataDir, "SELECT raw FROM quarantine WHERE key = 'current';"),
        raw,
      );

      // Served to a browser, the original arrives as the browser's own download.
      const [download] = await Promise.all([
        page.waitForEvent("download"),
        banner
          .getByRole("button", { name: app.storageDamage.download })
          .click(),
      ]);
      const name = download.suggestedFilename();
      assert.match(name, /^tikranext-raw-current-\d{4}-\d{2}-\d{2}\.json$/);
      assert.equal(readFileSync(await download.path(), "utf8"), raw);
      const notice = page.locator("[data-notice-type=success]");
      await notice.waitFor();
      assert.equal(
        await notice.locator(".message").textContent(),
        fill(app.downloads.offered, { fileName: name }),
      );
      await context.close();
    } finally {
      await host.stop();
    }
  });
}
