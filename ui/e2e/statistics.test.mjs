// The statistics modal against the real host: on a seeded workspace it shows the figures the
// core computes for the same filter (asked directly over the bridge), a filter changes them,
// the chart draws one bar per bucket with a hover value, and the sidebar shows the budget bar.
// Screenshots of the modal in light and dark.
import assert from "node:assert/strict";
import { test } from "node:test";
import { invoke, localeTable, openApp } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

// The page starts in German unless another language was chosen.
const app = localeTable("de", "app");
const statistics = localeTable("de", "statistics");
const projects = localeTable("de", "projects");

const HOUR = 3600000;
let page;

useHostAndBrowser(async ({ browser, host }) => {
  ({ page } = await openApp(browser, host.url));
});

const pad = (n) => String(n).padStart(2, "0");
const day = (d) =>
  `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const hours = (ms) =>
  `${new Intl.NumberFormat("de-DE", {
    minimumFractionDigits: 2,
    maximumFractionDigits: 2,
  }).format(ms / HOUR)} h`;
const euros = (amount) =>
  new Intl.NumberFormat("de-DE", { style: "currency", currency: "EUR" }).format(
    amount,
  );

let ids;

// Two projects with time in this month: the website (rate, customer, a budget of 10 hours,
// invoiced once) and an internal one without rate or customer.
async function seed() {
  await invoke(page, "company_save", {
    changes: {
      name: "Studio Nord",
      address: "Hafenstr. 1\n20457 Hamburg",
      iban: "DE02120300000000202051",
    },
  });
  const { customer } = await invoke(page, "customer_add", { name: "ACME" });
  const { project: website } = await invoke(page, "project_add", {
    name: "Website",
  });
  await invoke(page, "project_update", {
    id: website.id,
    changes: {
      hourlyRate: 90,
      customerId: customer.id,
      budget: { amount: 10, unit: "hours", period: "total" },
    },
  });
  const { project: intern } = await invoke(page, "project_add", {
    name: "Intern",
  });
  const now = new Date();
  const first = (hour) =>
    new Date(now.getFullYear(), now.getMonth(), 1, hour).getTime();
  const add = (project, startTime, durationMs) =>
    invoke(page, "entry_add", {
      projectId: project.id,
      startTime,
      durationMs,
      note: "",
      billable: true,
    });
  await add(website, first(9), 2 * HOUR);
  await invoke(page, "invoice_create", { projectId: website.id });
  await add(website, first(13), HOUR);
  await add(intern, first(15), 1.5 * HOUR);
  ids = { website: website.id, intern: intern.id };
}

function filterOf(project = "all") {
  const today = day(new Date());
  return {
    period: "month",
    from: `${today.slice(0, 8)}01`,
    to: today,
    project,
    customer: "all",
    activity: "all",
    status: "all",
  };
}

const dialog = () => page.locator("[data-statistics]");
const figure = (key) => dialog().locator(`[data-figure="${key}"] dd`).first();

// The modal shows what the core answers for `filter`.
async function expectShown(filter) {
  const expected = await invoke(page, "statistics_view", { filter });
  await page.waitForFunction(
    (count) =>
      document.querySelector('[data-statistics] [data-figure="rowCount"] dd')
        ?.textContent === String(count),
    expected.figures.rowCount,
  );
  assert.equal(
    await figure("trackedTime").innerText(),
    hours(expected.figures.trackedMs),
  );
  assert.equal(
    await figure("openTime").innerText(),
    hours(expected.figures.openMs),
  );
  assert.equal(
    await figure("invoicedNet").innerText(),
    euros(expected.figures.invoicedNet),
  );
  assert.equal(
    await figure("openValue").innerText(),
    euros(expected.figures.openValue),
  );
  const keys = await dialog()
    .locator('[data-top-list="projectsByTime"] [data-group-key]')
    .evaluateAll((items) => items.map((item) => item.dataset.groupKey));
  assert.deepEqual(
    keys,
    expected.projectsByTime.map((group) => group.key),
  );
  assert.equal(
    await dialog().locator("[data-trend-chart] rect.bar").count(),
    expected.trend.length,
  );
  return expected;
}

test("the modal shows the core's figures, follows a filter and draws the trend", async () => {
  await seed();
  await page.getByRole("button", { name: app.header.openStatistics }).click();
  await dialog().waitFor();

  const all = await expectShown(filterOf());
  assert.equal(all.figures.rowCount, 3);
  assert.equal(all.figures.invoicedNet, 180);
  assert.ok(all.trend.length >= 28 && all.trend.length <= 31);
  await dialog().locator('[data-warning="withoutRate"]').waitFor();
  await dialog().locator('[data-warning="withoutCustomer"]').waitFor();

  // Hovering a bar tells its bucket's label, hours and revenue.
  const firstBar = dialog().locator("[data-trend-chart] g.slot").first();
  await firstBar.hover();
  const tip = dialog().locator("[data-trend-tip]");
  await page.waitForFunction(
    () => document.querySelector("[data-trend-tip]")?.textContent !== "",
  );
  assert.equal(
    await tip.innerText(),
    `${all.trend[0].label} · ${hours(all.trend[0].trackedMs)} · ${euros(all.trend[0].revenue)}`,
  );

  await dialog().evaluate((element) => element.scrollIntoView());
  for (const theme of ["light", "dark"]) {
    await page.evaluate(
      (dark) => document.documentElement.classList.toggle("dark", dark),
      theme === "dark",
    );
    await page.screenshot({ path: outputPath(`statistics-${theme}.png`) });
  }
  await page.evaluate(() => document.documentElement.classList.remove("dark"));

  // One project: its time only, and the invoice of the other project no longer counts.
  await dialog().locator("[data-timesheet-project]").selectOption(ids.intern);
  const intern = await expectShown(filterOf(ids.intern));
  assert.equal(intern.figures.rowCount, 1);
  assert.equal(intern.figures.invoicedNet, 0);

  // The revenue metric redraws the same buckets: the internal project earned nothing.
  await dialog()
    .getByRole("radio", { name: statistics.metricRevenue, exact: true })
    .check();
  await page.waitForFunction(() =>
    [...document.querySelectorAll("[data-trend-chart] rect.bar")].every(
      (bar) => bar.dataset.barHeight === "0",
    ),
  );
  assert.equal(
    await dialog().locator("[data-trend-chart] rect.bar").count(),
    intern.trend.length,
  );

  await dialog().locator("[data-statistics-reset]").click();
  await expectShown(filterOf());
});

test("the sidebar shows the budget bar of a project with a budget", async () => {
  const status = await invoke(page, "projects_budget_status", {
    ids: [ids.website],
  });
  const budget = status.statuses[0].status;
  assert.equal(budget.consumed, 3);
  assert.equal(budget.status, "ok");
  const bar = page.locator(
    `[data-project-id="${ids.website}"] [data-budget-status="ok"]`,
  );
  await bar.waitFor();
  assert.equal(
    await bar.innerText(),
    projects.budgetHours
      .replace("{used}", "3")
      .replace("{total}", "10")
      .replace("{pct}", "30"),
  );
});
