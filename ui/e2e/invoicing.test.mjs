// Invoicing against the real host: time is tracked on a project with a rate and a customer, the
// invoice panel prices it, "Create invoice" bills it, and the entries list shows the entry
// locked, refusing an edit. Cancelling releases the entry again, deleting the cancelled
// invoice gives its number back, and the next invoice gets that number.
import assert from "node:assert/strict";
import { test } from "node:test";
import { invoke, localeTable, openApp } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

// The page starts in German unless another language was chosen.
const invoice = localeTable("de", "invoice");
const entries = localeTable("de", "entries");
const app = localeTable("de", "app");

let page;
let problems;

useHostAndBrowser(async ({ browser, host }) => {
  ({ page, problems } = await openApp(browser, host.url));
});

const panel = () => page.locator("[data-invoice-panel]");
const rows = () => page.locator("[data-entry-id]");
const notice = () => page.locator("[data-notice-type]");

async function confirmWith(label) {
  const dialog = page.getByRole("dialog");
  await dialog.getByRole("button", { name: label, exact: true }).click();
  await dialog.waitFor({ state: "detached" });
}

async function trackSomeSeconds() {
  await page.locator('[data-timer-toggle="start"]').click();
  await page.waitForFunction(
    () =>
      document.querySelector("[data-timer-elapsed]")?.textContent.trim() >=
      "00:00:02",
  );
  await page.locator('[data-timer-toggle="stop"]').click();
  await page.locator('[data-timer-toggle="start"]').waitFor();
}

test("tracked time becomes an invoice and its entries lock", async () => {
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
  await page
    .locator('[data-help="sidebar.project"]', { hasText: "Website" })
    .click();
  await panel()
    .locator("[data-invoice-customer]", { hasText: "ACME GmbH" })
    .waitFor();
  assert.equal(
    await panel()
      .locator("[data-invoice-blocker]")
      .getAttribute("data-invoice-blocker"),
    "entries",
  );

  await trackSomeSeconds();
  await rows().first().waitFor();
  const create = panel().locator("[data-invoice-create]");
  await page.waitForFunction(
    () => !document.querySelector("[data-invoice-create]")?.disabled,
  );
  await create.click();
  await panel().locator('[data-invoice-row="0001"]').waitFor();
  assert.match(
    await notice().innerText(),
    new RegExp(invoice.created.replace("{number}", "0001")),
  );
  // The new invoice opens in the preview.
  const preview = page.locator('[data-invoice-preview-pane="stored"]');
  await preview.locator("[data-invoice-preview] svg").first().waitFor();
  await page.keyboard.press("Escape");
  await preview.waitFor({ state: "detached" });
  // A few seconds bill nothing (nearest quarter hour), and the invoice is still created.
  assert.equal(
    await panel()
      .locator("[data-invoice-blocker]")
      .getAttribute("data-invoice-blocker"),
    "entries",
  );
  assert.equal(
    await panel().locator('[data-invoice-status="issued"]').count(),
    1,
  );

  // The entries list shows the entry locked, and it refuses an edit.
  await rows()
    .first()
    .locator(".badge", { hasText: entries.invoiced })
    .waitFor();
  await rows().first().locator('[data-help="entries.edit"]').click();
  await notice()
    .filter({ hasText: app.notices.entryLockedByInvoice })
    .waitFor();
  assert.equal(await page.locator("[data-entry-dialog]").count(), 0);
  await page.screenshot({ path: outputPath("invoicing-created.png") });

  // Cancelling releases the entry; the cancelled invoice, still the latest, can be deleted and
  // its number comes back.
  await panel().locator("[data-invoice-cancel]").click();
  await confirmWith(invoice.actions.cancel);
  await panel().locator('[data-invoice-status="canceled"]').waitFor();
  await page.waitForFunction(
    () => !document.querySelector("[data-entry-id] .badge"),
  );
  await panel().locator("[data-invoice-discard]").click();
  await confirmWith(invoice.actions.delete);
  await panel().locator("p", { hasText: invoice.historyEmpty }).waitFor();
  await page.waitForFunction(
    () => !document.querySelector("[data-invoice-create]")?.disabled,
  );
  await create.click();
  await panel().locator('[data-invoice-row="0001"]').waitFor();
  await preview.locator("[data-invoice-preview] svg").first().waitFor();
  await page.keyboard.press("Escape");
  await preview.waitFor({ state: "detached" });

  // Marked as sent, it can no longer be deleted and says why.
  await panel().locator("[data-invoice-mark-sent]").click();
  await confirmWith(invoice.actions.markSent);
  await panel().locator('[data-invoice-status="sent"]').waitFor();
  assert.equal(await panel().locator("[data-invoice-discard]").count(), 0);
  assert.match(await panel().innerText(), new RegExp(invoice.lock.sent));
  assert.deepEqual(problems, []);
});
