// Live help and the help guide against the real host: header buttons explain themselves, and
// the guide opens from the header, finds a topic by search and moves through its topics by
// keyboard. Screenshots show the tooltip and the guide.
import assert from "node:assert/strict";
import { test } from "node:test";
import { localeTable, openApp } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

// The page starts in German unless another language was chosen.
const tips = localeTable("de", "helpTips");
const help = localeTable("de", "help");

let page;
let problems;

// One page for all tests: each goes on from where the one before left the page.
useHostAndBrowser(async ({ browser, host }) => {
  ({ page, problems } = await openApp(browser, host.url));
});

const tooltip = () => page.locator('[role="tooltip"]');

async function pointAway() {
  await page.mouse.move(640, 700);
  await tooltip().waitFor({ state: "detached" });
}

test("a header button shows its label at once and its help after the pause", async () => {
  await page.locator('[data-help="header.help"]').hover();
  await tooltip().waitFor();
  assert.equal(await tooltip().getAttribute("data-help-tip"), "header.help");
  assert.equal(
    (await tooltip().textContent()).trim(),
    tips.header.help.title,
    "the quick label comes first",
  );
  await page.waitForFunction(
    (body) =>
      document.querySelector('[role="tooltip"]')?.textContent.includes(body),
    tips.header.help.body,
  );
  assert.equal(
    await page
      .locator('[data-help="header.help"]')
      .getAttribute("aria-describedby"),
    await tooltip().getAttribute("id"),
  );
  await page.screenshot({ path: outputPath("help-tooltip-header.png") });
  await pointAway();
});

test("the guide opens from the header and its search finds a topic", async () => {
  await page.locator('[data-help="header.help"]').click();
  const guide = page.locator("[data-help-guide]");
  await guide.waitFor();
  await page.keyboard.type("Sperrzeit");
  const hit = guide.locator(
    'button[data-search-hit][data-topic-id="blockedAreas"]',
  );
  await hit.waitFor();
  assert.ok(
    (await hit.locator("mark").count()) > 0,
    "the matched words are marked",
  );
  await hit.click();
  await page
    .getByRole("heading", { name: help.topics.blockedAreas.title })
    .waitFor();
  await page.screenshot({ path: outputPath("help-guide-search.png") });
});

test("the guide moves through its topics by keyboard", async () => {
  const guide = page.locator("[data-help-guide]");
  await guide.getByRole("searchbox").fill("");
  await guide.locator('button[data-topic-id="firstSteps"]').waitFor();
  await guide.getByRole("searchbox").focus();
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  const second = help.topics.workspaces.title;
  await page.getByRole("heading", { name: second, level: 3 }).waitFor();
  assert.equal(
    await page.evaluate(() => document.activeElement?.dataset.topicId),
    "workspaces",
  );
  await page.screenshot({ path: outputPath("help-guide.png") });
  await page.keyboard.press("Escape");
  await guide.waitFor({ state: "detached" });
  assert.deepEqual(problems, []);
});
