// The timesheet against the real host: entries of two projects are filtered and searched, two
// of them selected by click and Shift-click and made not billable in one batch, and the list is
// exported; served to a browser, the CSV arrives as the browser's own download, byte for byte.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { invoke, localeTable, openApp } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

// The page starts in German unless another language was chosen.
const app = localeTable("de", "app");
const timesheet = localeTable("de", "timesheet");
const entries = localeTable("de", "entries");

const HOUR = 3600000;
let page;

const shared = useHostAndBrowser(async ({ browser, host }) => {
  ({ page } = await openApp(browser, host.url));
});

const pad = (n) => String(n).padStart(2, "0");
const day = (d) =>
  `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const clock = (d) =>
  `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;

// Entries of March 2024: far from this month, so only "all" shows them.
const starts = [
  new Date(2024, 2, 4, 9, 0),
  new Date(2024, 2, 5, 14, 30),
  new Date(2024, 2, 6, 8, 15),
];

async function seed() {
  const { customer } = await invoke(page, "customer_add", {
    name: "ACME GmbH",
  });
  const { project: website } = await invoke(page, "project_add", {
    name: "Website",
  });
  await invoke(page, "project_update", {
    id: website.id,
    changes: { hourlyRate: 12.25, customerId: customer.id },
  });
  const { project: intern } = await invoke(page, "project_add", {
    name: "Intern",
  });
  const add = (project, start, durationMs, note) =>
    invoke(page, "entry_add", {
      projectId: project.id,
      startTime: start.getTime(),
      durationMs,
      note,
      billable: true,
    });
  await add(website, starts[0], 1.5 * HOUR, 'Startseite "Hero"');
  await add(intern, starts[1], HOUR, "Ablage");
  await add(website, starts[2], 0.5 * HOUR, "=Formel");
}

test("filter, select, change as a batch and export the timesheet", async () => {
  await seed();
  await page.getByRole("button", { name: app.views.timesheet }).click();
  const dialog = page.locator("[data-timesheet]");
  await dialog.waitFor();
  const summary = dialog.locator("[data-timesheet-summary]");

  await dialog.locator("[data-timesheet-period]").selectOption("all");
  await page.waitForFunction(
    () =>
      document.querySelectorAll("[data-timesheet] [data-entry-id]").length ===
      3,
  );
  // The customer's name in another case finds the two entries of its project.
  await dialog.locator("[data-timesheet-search]").fill("acme");
  await page.waitForFunction(
    () =>
      document.querySelectorAll("[data-timesheet] [data-entry-id]").length ===
      2,
  );
  // A list that has settled asks the host for nothing more.
  let asked = 0;
  const count = (request) => {
    if (request.postData()?.includes('"timesheet_view"')) asked++;
  };
  page.on("request", count);
  await page.waitForTimeout(1000);
  page.off("request", count);
  assert.equal(asked, 0);

  const summaryOfTwo = timesheet.summary.other
    .replace("{count}", "2")
    .replace("{duration}", "02:00:00");
  assert.equal(await summary.textContent(), summaryOfTwo);

  const rows = dialog.locator("[data-entry-id]");
  await rows.nth(0).locator(".when").click();
  await rows
    .nth(1)
    .locator(".when")
    .click({ modifiers: ["Shift"] });
  const bar = dialog.locator("[data-timesheet-batch]");
  // The range comes from the host: the bar shows the first row alone until it answers.
  await page.waitForFunction(() =>
    /2 Einträge/.test(
      document.querySelector("[data-timesheet-batch]")?.textContent ?? "",
    ),
  );
  await bar.locator("[data-batch-billable]").selectOption("no");
  await bar.locator("[data-batch-apply]").click();
  const notice = page.locator("[data-notice-type=success] .message");
  await notice.waitFor();
  assert.equal(
    await notice.textContent(),
    entries.notices.batchUpdated.other.replace("{count}", "2"),
  );
  await page.waitForFunction(
    () =>
      document.querySelectorAll("[data-timesheet] [data-entry-id] .badge")
        .length === 2,
  );

  await page.screenshot({ path: outputPath("timesheet.png") });

  const [download] = await Promise.all([
    page.waitForEvent("download"),
    dialog.locator("[data-timesheet-export]").click(),
  ]);
  const today = day(new Date());
  assert.equal(
    download.suggestedFilename(),
    `tikranext-timesheet-${today}.csv`,
  );
  const line = (start, hours, minutes, note) =>
    [
      day(start),
      clock(start),
      hours,
      minutes,
      "ACME GmbH",
      "Website",
      "Keine Tätigkeit",
      note,
      "false",
      "false",
      "",
      "12,25",
      "0,00",
    ]
      .map((field) => `"${field}"`)
      .join(";");
  const expected =
    "\uFEFF" +
    [
      '"date";"start";"duration_hours";"duration_minutes";"customer";"project";"activity";"description";"billable";"invoiced";"invoice_number";"hourly_rate";"amount_net"',
      line(starts[2], "0,5000", "30", "'=Formel"),
      line(starts[0], "1,5000", "90", 'Startseite ""Hero""'),
    ].join("\n");
  assert.equal(readFileSync(await download.path(), "utf8"), expected);
  await page.waitForFunction(
    (text) =>
      document.querySelector("[data-notice-type=success] .message")
        ?.textContent === text,
    app.downloads.offered.replace(
      "{fileName}",
      `tikranext-timesheet-${today}.csv`,
    ),
  );
  assert.equal(await summary.textContent(), summaryOfTwo);
});

test("a long list holds only the rows around what it shows", async () => {
  const { project } = await invoke(page, "project_add", { name: "Archiv" });
  const first = new Date(2023, 0, 2, 8, 0).getTime();
  for (let i = 0; i < 300; i++) {
    await invoke(page, "entry_add", {
      projectId: project.id,
      startTime: first + i * 3 * HOUR,
      durationMs: HOUR,
      note: `Archiv ${i}`,
    });
  }
  const dialog = page.locator("[data-timesheet]");
  await dialog.locator("[data-timesheet-search]").fill("archiv");
  const summary = dialog.locator("[data-timesheet-summary]");
  await page.waitForFunction(
    (text) =>
      document.querySelector("[data-timesheet-summary]")?.textContent === text,
    timesheet.summary.other
      .replace("{count}", "300")
      .replace("{duration}", "300:00:00"),
  );
  const rows = dialog.locator("[data-entry-id]");
  assert.match(await rows.first().textContent(), /Archiv 299/);
  assert.ok((await rows.count()) < 100, "only the rows around the top");

  await dialog
    .locator(".list")
    .evaluate((list) => (list.scrollTop = list.scrollHeight));
  await dialog.getByText("Archiv 0", { exact: true }).waitFor();
  assert.ok((await rows.count()) < 100, "only the rows around the end");
  assert.ok(await summary.isVisible());
});

test("a row edited in the main view closes the timesheet and opens over the entry's project", async () => {
  const dialog = page.locator("[data-timesheet]");
  const rows = dialog.locator("[data-entry-id]");
  const onlyRow = () =>
    page.waitForFunction(
      () =>
        document.querySelectorAll("[data-timesheet] [data-entry-id]").length ===
        1,
    );
  const selectedProject = page.locator(
    '[data-project-id]:has([aria-current="true"])',
  );

  // Another project than the entry's is selected first, through a row of it.
  await dialog.locator("[data-timesheet-search]").fill("formel");
  await onlyRow();
  await rows
    .first()
    .getByRole("button", { name: timesheet.goToProject })
    .click();
  await dialog.waitFor({ state: "hidden" });
  assert.match(await selectedProject.textContent(), /Website/);

  await page.getByRole("button", { name: app.views.timesheet }).click();
  await dialog.locator("[data-timesheet-period]").selectOption("all");
  await dialog.locator("[data-timesheet-search]").fill("ablage");
  await onlyRow();
  await rows.first().locator("[data-row-edit-main]").click();
  await dialog.waitFor({ state: "hidden" });
  const editor = page.locator("[data-entry-dialog]");
  await editor.waitFor();
  assert.equal(
    await editor.locator("[data-field=note]").inputValue(),
    "Ablage",
  );
  assert.match(await selectedProject.textContent(), /Intern/);
});

test("two columns each hold their half of a long list, windowed alike", async () => {
  await invoke(page, "settings_save", {
    changes: { timesheetTwoColumns: true },
  });
  const { context, page: wide } = await openApp(
    shared.browser,
    shared.host.url,
    { viewport: { width: 1900, height: 900 } },
  );
  try {
    await wide.getByRole("button", { name: app.views.timesheet }).click();
    const dialog = wide.locator("[data-timesheet]");
    await dialog.locator("[data-timesheet-period]").selectOption("all");
    await dialog.locator("[data-timesheet-search]").fill("archiv");
    // 300 rows, newest first: 299 … 150 on the left, 149 … 0 on the right.
    // Until the search answers, the unfiltered list may already show an "Archiv" row in either
    // column; the newest archive row heading the left column says the search has applied.
    const columns = dialog.locator(".columns.two .column");
    await columns
      .nth(0)
      .locator("[data-entry-id]")
      .first()
      .getByText("Archiv 299", { exact: true })
      .waitFor();
    await columns.nth(1).getByText("Archiv 149", { exact: true }).waitFor();
    await dialog
      .locator(".list")
      .evaluate((list) => (list.scrollTop = list.scrollHeight));
    await columns.nth(0).getByText("Archiv 150", { exact: true }).waitFor();
    await columns.nth(1).getByText("Archiv 0", { exact: true }).waitFor();
    assert.ok(
      (await dialog.locator("[data-entry-id]").count()) < 150,
      "only the rows around the end of each column",
    );
  } finally {
    await context.close();
  }
});
