// The welcome wizard against the real host: it greets an empty first start, cannot be
// dismissed by Escape, skipping stores that onboarding is done (a restart does not greet
// again), and finishing stores the company as entered.
import assert from "node:assert/strict";
import { test } from "node:test";
import { invoke, localeTable, visitHost } from "./app_page.mjs";
import { dataFolders, useBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

const german = localeTable("de", "welcome");
const english = localeTable("en", "welcome");

const shared = useBrowser();
const freshFolder = dataFolders("welcome");

// Runs `visit(page)` against a host on `dataDir` once the workspace is shown, then stops it; the
// page must not log errors on the way.
function withHost(dataDir, visit) {
  return visitHost(
    shared.browser,
    dataDir,
    async (page, problems) => {
      await page.locator("[data-summary]").waitFor({ timeout: 15000 });
      await visit(page);
      assert.deepEqual(problems, []);
    },
    { welcome: true },
  );
}

const wizard = (page) => page.locator("[role=dialog]:has([data-welcome-step])");

test("an empty first start greets with the wizard; skipping is remembered", async () => {
  const dataDir = freshFolder();
  await withHost(dataDir, async (page) => {
    const dialog = wizard(page);
    await dialog.getByRole("heading", { name: german.title }).waitFor();
    await page.keyboard.press("Escape");
    assert.equal(await dialog.count(), 1, "Escape does not close the wizard");

    await dialog.getByRole("button", { name: german.actions.skip }).click();
    await dialog.waitFor({ state: "detached" });
    await page.getByText(german.skipped).waitFor();
    assert.equal(
      (await invoke(page, "settings_get")).onboardingCompleted,
      true,
    );
  });
  await withHost(dataDir, async (page) => {
    await page.locator("[data-empty-state]").waitFor();
    assert.equal(await wizard(page).count(), 0);
  });
});

test("finishing stores the company as entered, in the language chosen first", async () => {
  const dataDir = freshFolder();
  await withHost(dataDir, async (page) => {
    const dialog = wizard(page);
    await dialog.getByRole("radio", { name: "English" }).check();
    await dialog.getByRole("heading", { name: english.title }).waitFor();
    await dialog.getByRole("button", { name: english.actions.next }).click();

    await dialog.getByLabel(english.company.name).fill("Studio Nord");
    await dialog
      .getByLabel(english.company.address)
      .fill("Hafenstraße 4\nKiel");
    await dialog.getByRole("button", { name: english.actions.next }).click();

    const finish = dialog.getByRole("button", { name: english.actions.finish });
    await dialog.getByLabel(english.invoice.vatRate).fill("150");
    await dialog.getByText(english.errors.vatRate).waitFor();
    assert.equal(await finish.isDisabled(), true);
    await dialog.getByLabel(english.invoice.vatRate).fill("7");
    await dialog.getByLabel(english.invoice.currency).selectOption("USD");
    await dialog.getByLabel(english.invoice.prefix).fill("SN-");
    await page.screenshot({ path: outputPath("welcome-invoice-step.png") });
    await finish.click();
    await dialog.waitFor({ state: "detached" });

    const company = await invoke(page, "company_get");
    assert.deepEqual(
      {
        name: company.name,
        address: company.address,
        vatRate: company.vatRate,
        smallBusiness: company.smallBusiness,
        currency: company.currency,
        invoiceNumberPrefix: company.invoiceNumberPrefix,
      },
      {
        name: "Studio Nord",
        address: "Hafenstraße 4\nKiel",
        vatRate: 7,
        smallBusiness: false,
        currency: "USD",
        invoiceNumberPrefix: "SN-",
      },
    );
    assert.equal(
      (await invoke(page, "settings_get")).onboardingCompleted,
      true,
    );
    assert.equal(
      await invoke(page, "prefs_get", { key: "tikranext-locale" }),
      "en",
    );
  });
});

test("a small business is stored without VAT", async () => {
  await withHost(freshFolder(), async (page) => {
    const dialog = wizard(page);
    await dialog.getByRole("button", { name: german.actions.next }).click();
    await dialog.getByRole("button", { name: german.actions.next }).click();
    await dialog.getByLabel(german.invoice.smallBusiness).check();
    assert.equal(await dialog.getByLabel(german.invoice.vatRate).count(), 0);
    await dialog.getByRole("button", { name: german.actions.finish }).click();
    await dialog.waitFor({ state: "detached" });
    const company = await invoke(page, "company_get");
    assert.equal(company.smallBusiness, true);
    assert.equal(company.vatRate, 0);
  });
});
