// The invoice document against the real host, served to a browser: a generated workspace with
// invoices, one of them previewed (pages drawn from the PDF's own display list, white paper in
// both themes) and downloaded from its preview as a PDF through the browser's own download.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { invoke, localeTable, visitHost } from "./app_page.mjs";
import { dataFolders, useBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

const texts = localeTable("de", "invoiceDocument");
const shared = useBrowser();
const freshFolder = dataFolders("invoice-document");

// The benchmark's generator writes a workspace whose projects carry issued invoices.
function seededFolder() {
  const folder = freshFolder();
  const seeder = path.join(
    path.dirname(process.env.TIKRA_BIN),
    "../bench/tikra_bench_seed",
  );
  execFileSync(seeder, [
    "--size=tiny",
    `--data-dir=${path.join(folder, "data")}`,
  ]);
  return path.join(folder, "data");
}

async function projectWithInvoices(page) {
  const { projects } = await invoke(page, "projects_list");
  for (const project of projects) {
    const invoices = await invoke(page, "invoices_list", {
      projectId: project.id,
    });
    if (invoices.length > 0) return { project, invoice: invoices[0] };
  }
  throw new Error("the generated workspace holds no invoice");
}

test("preview and download an invoice's PDF", async () => {
  await visitHost(shared.browser, seededFolder(), async (page, problems) => {
    const { project, invoice } = await projectWithInvoices(page);
    await invoke(page, "project_select", { id: project.id });
    const row = page.locator(`[data-invoice-row="${invoice.number}"]`);
    await row.waitFor();

    await row.getByRole("button", { name: texts.preview }).click();
    const preview = page.locator("[data-invoice-preview]");
    await preview.waitFor();
    const first = preview.locator("svg").first();
    await assert.doesNotReject(
      first
        .locator("text", { hasText: `Rechnung ${invoice.number}` })
        .first()
        .waitFor(),
    );
    // The paper stays white in the dark theme too.
    const paper = () =>
      first
        .locator("rect")
        .first()
        .evaluate((rect) => getComputedStyle(rect).fill);
    assert.equal(await paper(), "rgb(255, 255, 255)");
    await page.screenshot({ path: outputPath("invoice-preview-light.png") });
    await page.evaluate(() => document.documentElement.classList.add("dark"));
    assert.equal(await paper(), "rgb(255, 255, 255)");
    await page.screenshot({ path: outputPath("invoice-preview-dark.png") });
    await page.evaluate(() =>
      document.documentElement.classList.remove("dark"),
    );
    // The preview offers the download of the same invoice.
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page
        .locator('[data-invoice-preview-pane="stored"]')
        .getByRole("button", { name: texts.download })
        .click(),
    ]);
    await page.keyboard.press("Escape");
    await preview.waitFor({ state: "detached" });
    assert.equal(
      download.suggestedFilename(),
      `Rechnung-${invoice.number}.pdf`,
    );
    const pdf = readFileSync(await download.path());
    assert.equal(pdf.subarray(0, 5).toString(), "%PDF-");
    assert.deepEqual(problems, []);
  });
});
