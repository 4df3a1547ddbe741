// The invoicing views against the real host: a timesheet selection handed to the invoice panel
// (three selected, one not billable: two billed, one left out), the draft preview, a blank IBAN
// that allows a preview but no invoice, the settings sections that mend it, the invoice overview,
// and a hostile SVG logo drawn only as an inert image (in the preview as the core's PNG of it).
// Screenshots of each view in both themes at desktop size and at the narrowest window.
import assert from "node:assert/strict";
import { test } from "node:test";
import { DESKTOP, invoke, localeTable, openApp } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

const invoice = localeTable("de", "invoice");
const app = localeTable("de", "app");
const HOUR = 3600000;

let page;
let problems;

useHostAndBrowser(async ({ browser, host }) => {
  ({ page, problems } = await openApp(browser, host.url));
});

const panel = () => page.locator("[data-invoice-panel]");

// Light and dark, at desktop size and at the narrowest window the app allows; of `target` alone
// when given (a panel of the main view), else of the page (a dialog).
async function screenshots(name, target) {
  for (const [size, viewport] of [
    ["1280", DESKTOP],
    ["420", { width: 420, height: 800 }],
  ]) {
    await page.setViewportSize(viewport);
    for (const theme of ["light", "dark"]) {
      await page.evaluate(
        (dark) => document.documentElement.classList.toggle("dark", dark),
        theme === "dark",
      );
      const path = outputPath(`invoicing-${name}-${theme}-${size}.png`);
      await (target ?? page).screenshot({ path });
    }
  }
  await page.evaluate(() => document.documentElement.classList.remove("dark"));
  await page.setViewportSize(DESKTOP);
}

async function seed() {
  await invoke(page, "company_save", {
    changes: {
      name: "Studio Nord",
      address: "Hafenstr. 1\n20457 Hamburg",
      iban: "DE02120300000000202051",
    },
  });
  const { customer } = await invoke(page, "customer_add", {
    name: "ACME GmbH",
  });
  const { project } = await invoke(page, "project_add", { name: "Website" });
  await invoke(page, "project_update", {
    id: project.id,
    changes: { hourlyRate: 90, customerId: customer.id },
  });
  await invoke(page, "project_select", { id: project.id });
  const start = Date.now() - 10 * 24 * HOUR;
  const ids = [];
  // Newest first in the timesheet: the three newest are selected, the oldest is not.
  for (const [i, billable] of [true, true, false, true].entries()) {
    const { entry } = await invoke(page, "entry_add", {
      projectId: project.id,
      startTime: start - i * 24 * HOUR,
      durationMs: HOUR,
      note: `Arbeit ${i}`,
      billable,
    });
    ids.push(entry.id);
  }
  return { project, ids };
}

test("a timesheet selection is invoiced: two billed, one left out", async () => {
  const { project, ids } = await seed();
  await page.getByRole("button", { name: app.views.timesheet }).click();
  const sheet = page.locator("[data-timesheet]");
  await sheet.locator("[data-timesheet-period]").selectOption("all");
  const rows = sheet.locator("[data-entry-id]");
  await page.waitForFunction(
    () =>
      document.querySelectorAll("[data-timesheet] [data-entry-id]").length ===
      4,
  );
  await rows.nth(0).locator(".when").click();
  await rows
    .nth(2)
    .locator(".when")
    .click({ modifiers: ["Shift"] });
  await page.waitForFunction(() =>
    /3 Einträge/.test(
      document.querySelector("[data-timesheet-batch]")?.textContent ?? "",
    ),
  );
  await sheet.locator("[data-batch-invoice]").click();
  await sheet.waitFor({ state: "detached" });

  await panel().locator('[data-invoice-scope-count="2"]').waitFor();
  await panel().locator('[data-invoice-scope-left-out="1"]').waitFor();
  assert.match(
    await panel().locator("[data-invoice-scope]").textContent(),
    /Nur 2 ausgewählte Einträge\.\s*1 nicht abrechenbarer wird ausgelassen\./,
  );
  await screenshots("panel", panel());

  // The draft names no number and stores nothing.
  await panel().locator("[data-invoice-preview-draft]").click();
  const draft = page.locator('[data-invoice-preview-pane="draft"]');
  await draft.locator("[data-invoice-preview] svg").first().waitFor();
  assert.equal(
    await draft.locator("[role=note]").textContent(),
    invoice.draftNotice,
  );
  assert.equal(await draft.locator("[data-invoice-download]").count(), 0);
  assert.deepEqual(
    await invoke(page, "invoices_list", { projectId: project.id }),
    [],
  );
  await page.keyboard.press("Escape");
  await draft.waitFor({ state: "detached" });

  await panel().locator("[data-invoice-create]").click();
  const stored = page.locator('[data-invoice-preview-pane="stored"]');
  await stored.locator("[data-invoice-preview] svg").first().waitFor();
  const [created] = await invoke(page, "invoices_list", {
    projectId: project.id,
  });
  assert.deepEqual([...created.entryIds].sort(), [ids[0], ids[1]].sort());
  await page.keyboard.press("Escape");
  // The scope is used up: the panel prices the rest of the open time again.
  await panel().locator("[data-invoice-scope]").waitFor({ state: "detached" });
  assert.deepEqual(problems, []);
});

test("a blank IBAN allows a preview but no invoice until the settings add one", async () => {
  await invoke(page, "company_save", { changes: { iban: "" } });
  await invoke(page, "entry_add", {
    projectId: (await invoke(page, "projects_list")).selectedProjectId,
    startTime: Date.now() - 2 * HOUR,
    durationMs: HOUR,
    note: "Nacharbeit",
    billable: true,
  });
  const blocker = panel().locator('[data-invoice-blocker="bank"]');
  await blocker.waitFor();
  assert.equal(await blocker.textContent(), invoice.blockers.bank);
  assert.equal(
    await panel().locator("[data-invoice-create]").isDisabled(),
    true,
  );
  assert.equal(
    await panel().locator("[data-invoice-preview-draft]").isDisabled(),
    false,
  );

  // "Open settings" goes to the Invoice section; saving an IBAN there lifts the blocker.
  await panel().locator("[data-invoice-blocker-action]").click();
  const section = page.locator("[data-settings-invoice]");
  await section.waitFor();
  await section
    .locator("#settings-invoice-iban")
    .fill("DE89370400440532013000");
  await section.getByRole("button", { name: "Speichern" }).click();
  await blocker.waitFor({ state: "detached" });
  assert.equal(
    (await invoke(page, "company_get")).iban,
    "DE89370400440532013000",
  );
  await screenshots("settings-invoice");
  for (const name of ["company", "tax"]) {
    await page
      .locator("nav")
      .getByRole("button", {
        name: localeTable("de", "settings").sections[name],
      })
      .click();
    await page.locator(`[data-settings-${name}]`).waitFor();
    await screenshots(`settings-${name}`);
  }
  await page.keyboard.press("Escape");
  assert.deepEqual(problems, []);
});

test("the overview lists every invoice and shows the corrected IBAN on an old one", async () => {
  await page.getByRole("button", { name: app.views.invoices }).click();
  const overview = page.locator("[data-invoice-overview]");
  await overview.waitFor();
  const pane = overview.locator('[data-invoice-preview-pane="stored"]');
  await pane
    .locator("text", { hasText: "DE89370400440532013000" })
    .first()
    .waitFor();
  assert.equal(await overview.locator("[data-overview-row]").count(), 1);
  await screenshots("overview");
  await page.keyboard.press("Escape");
  await overview.waitFor({ state: "detached" });

  // A double click on a row of the panel opens the overview at it.
  await panel().locator("[data-invoice-row] .number").first().dblclick();
  await overview.locator("tr.selected").waitFor();
  await page.keyboard.press("Escape");
  assert.deepEqual(problems, []);
});

test("a hostile SVG logo is kept only as an inert image", async () => {
  const hostile = `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20">
<script>window.top.__logoRan = true;</script>
<image xlink:href="http://127.0.0.1:9/tracker.png" width="10" height="10"/>
<rect width="40" height="20" fill="#36c" onload="window.top.__logoRan = true"/>
</svg>`;
  const outside = [];
  page.on("request", (request) => {
    if (request.url().includes(":9/")) outside.push(request.url());
  });
  await page.locator('[data-help="header.settings"]').click();
  await page.locator('[data-help="settings.sections.company"]').click();
  const section = page.locator("[data-settings-company]");
  await section.waitFor();
  const input = section.locator("[data-logo-input]");

  // Too large to read at all: refused with its text, nothing kept.
  await input.setInputFiles({
    name: "huge.svg",
    mimeType: "image/svg+xml",
    buffer: Buffer.alloc(3 * 1024 * 1024, " "),
  });
  await section
    .locator(".field-error", {
      hasText: localeTable("de", "settings").company.logoErrors.inputTooLarge,
    })
    .waitFor();

  await input.setInputFiles({
    name: "logo.svg",
    mimeType: "image/svg+xml",
    buffer: Buffer.from(hostile),
  });
  const shown = section.locator("img[data-company-logo]");
  await shown.waitFor();
  await page.waitForFunction(
    () => document.querySelector("img[data-company-logo]")?.complete,
  );
  await page.waitForTimeout(300);
  await section.getByRole("button", { name: "Speichern" }).click();
  await page.waitForFunction(async () =>
    (await window.tikraBridge.invoke("company_get")).logo.startsWith(
      "data:image/svg+xml;base64,",
    ),
  );
  await page.locator("[data-modal-close]").click();
  await section.waitFor({ state: "detached" });

  // The preview shows the PNG the core drew from it, the same picture the PDF embeds.
  await panel().locator("[data-invoice-preview-draft]").click();
  const draft = page.locator('[data-invoice-preview-pane="draft"]');
  const logo = draft.locator("[data-invoice-preview] image").first();
  await logo.waitFor();
  assert.match(await logo.getAttribute("href"), /^data:image\/png;base64,/);
  await page.keyboard.press("Escape");
  await draft.waitFor({ state: "detached" });

  assert.equal(await page.evaluate(() => window.__logoRan ?? false), false);
  assert.deepEqual(outside, []);
  assert.deepEqual(problems, []);
});
