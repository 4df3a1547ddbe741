// The calendar with real pointer events in Chromium: an entry drawn in free time, moved,
// dropped on a blocked area (refused, nothing stored, the box goes back), resized to the day's
// end; the workday band by keyboard; the week and day views in light and dark.
import assert from "node:assert/strict";
import { test } from "node:test";
import { invoke, localeTable, openApp } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

const blocked = localeTable("de", "blockedArea");
const calendar = localeTable("de", "weekCalendar");
const PX_PER_MINUTE = 48 / 60;

let page;
let problems;

useHostAndBrowser(async ({ browser, host }) => {
  ({ page, problems } = await openApp(browser, host.url));
});

const pad = (value) => String(value).padStart(2, "0");
const today = new Date();
const todayText = `${today.getFullYear()}-${pad(today.getMonth() + 1)}-${pad(today.getDate())}`;
const at = (hours, minutes = 0) =>
  new Date(
    today.getFullYear(),
    today.getMonth(),
    today.getDate(),
    hours,
    minutes,
  ).getTime();

const column = () => page.locator(`[data-calendar-day="${todayText}"]`);
const boxes = () => column().locator("[data-calendar-box]");

// Scrolls the day so that `minutes` lies near the top of the visible part.
async function scrollTo(minutes) {
  await page.evaluate((top) => {
    document.querySelector("[data-calendar] .scroller").scrollTop = Math.max(
      0,
      top - 100,
    );
  }, minutes * PX_PER_MINUTE);
}

// The viewport point of a minute of today's column as it is scrolled now.
async function pointAt(minutes) {
  const box = await column().boundingBox();
  return { x: box.x + box.width / 2, y: box.y + minutes * PX_PER_MINUTE };
}

async function drag(from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  // A few steps, as a hand moves: the first crosses the 4-pixel threshold.
  for (let step = 1; step <= 5; step++)
    await page.mouse.move(
      from.x + ((to.x - from.x) * step) / 5,
      from.y + ((to.y - from.y) * step) / 5,
    );
  await page.mouse.up();
}

async function boxTimes() {
  return (await boxes().locator(".time").allTextContents()).sort();
}

async function storedTimes() {
  const range = await invoke(page, "calendar_range", {
    from: todayText,
    days: 1,
    customerId: "all",
    projectId: "all",
  });
  return range.entries
    .map((entry) => [entry.startTime, entry.startTime + entry.durationMs])
    .sort((a, b) => a[0] - b[0]);
}

test("entries are drawn, moved, refused on a blocked area and resized to the day's end", async () => {
  await page.locator('[data-help="sidebar.newProjectName"]').fill("Website");
  await page.locator('[data-help="sidebar.addProject"]').click();
  await page
    .locator('[data-help="sidebar.project"]', { hasText: "Website" })
    .click();
  await invoke(page, "blocked_area_add", {
    area: { startTime: at(12), durationMs: 3600000, label: "Mittag" },
  });

  await page.locator('[data-view="calendar"]').click();
  await page.locator("[data-calendar]").waitFor();
  await column().waitFor();
  await column().locator("[data-calendar-blocked]").waitFor();

  // Drawn from 09:00 down to 10:00.
  await scrollTo(9 * 60);
  await drag(await pointAt(9 * 60 + 3), await pointAt(10 * 60 + 2));
  await boxes().first().waitFor();
  assert.deepEqual(await storedTimes(), [[at(9), at(10)]]);
  assert.deepEqual(await boxTimes(), ["09:00–10:00"]);

  // Moved an hour later by its body.
  const start = await pointAt(9 * 60 + 30);
  await drag(start, { x: start.x, y: start.y + 60 * PX_PER_MINUTE });
  await page.waitForFunction(() =>
    document
      .querySelector("[data-calendar-box] .time")
      ?.textContent.startsWith("10:00"),
  );
  assert.deepEqual(await storedTimes(), [[at(10), at(11)]]);

  // Dropped on the lunch break: refused with the notice, nothing stored, the box goes back.
  const moved = await pointAt(10 * 60 + 30);
  await drag(moved, { x: moved.x, y: moved.y + 120 * PX_PER_MINUTE });
  await page
    .locator("[data-notice-type=error]", { hasText: blocked.dropBlocked })
    .waitFor();
  assert.deepEqual(await storedTimes(), [[at(10), at(11)]]);
  assert.deepEqual(await boxTimes(), ["10:00–11:00"]);

  // A late entry's bottom edge pulled past midnight stops at 24:00.
  await scrollTo(21 * 60);
  await drag(await pointAt(22 * 60 + 2), await pointAt(22 * 60 + 58));
  await page.waitForFunction(
    () => document.querySelectorAll("[data-calendar-box]").length === 2,
  );
  const late = boxes().filter({ hasText: "22:00" });
  await late.hover();
  const edge = await late.locator('[data-box-edge="end"]').boundingBox();
  const from = { x: edge.x + edge.width / 2, y: edge.y + edge.height / 2 };
  await drag(from, { x: from.x, y: from.y + 200 });
  await page.waitForFunction(() =>
    [...document.querySelectorAll("[data-calendar-box] .time")].some((t) =>
      t.textContent.startsWith("22:00–00:00"),
    ),
  );
  const stored = await storedTimes();
  assert.deepEqual(stored[1], [at(22), at(22) + 2 * 3600000]);
  assert.deepEqual(problems, []);
});

test("the context menu duplicates to the next free time and fits an entry in, asking before it removes one", async () => {
  const contextMenuOn = async (text) => {
    await boxes().filter({ hasText: text }).first().click({ button: "right" });
    await page.locator('[data-calendar-menu="entry"]').waitFor();
  };
  await scrollTo(9 * 60);
  await contextMenuOn("10:00");
  await page.locator('[data-menu-action="duplicate"]').click();
  await page.waitForFunction(
    () => document.querySelectorAll("[data-calendar-box]").length === 3,
  );
  // The copy starts where the source ends; the lunch break from 12:00 is only touched.
  assert.deepEqual((await storedTimes()).slice(0, 2), [
    [at(10), at(11)],
    [at(11), at(12)],
  ]);

  // An entry drawn over both, then fitted in: the one it covers goes (after asking), the other
  // is shortened.
  await drag(await pointAt(9 * 60 + 30), await pointAt(11 * 60 + 30));
  await page.waitForFunction(
    () => document.querySelectorAll("[data-calendar-box]").length === 4,
  );
  await contextMenuOn("09:30");
  await page.locator('[data-menu-action="fit"]').click();
  await page
    .getByRole("button", { name: calendar.fit.confirm, exact: true })
    .click();
  await page.waitForFunction(
    () => document.querySelectorAll("[data-calendar-box]").length === 3,
  );
  assert.deepEqual(await storedTimes(), [
    [at(9, 30), at(11, 30)],
    [at(11, 30), at(12)],
    [at(22), at(24)],
  ]);
  await page.screenshot({ path: outputPath("calendar-fitted.png") });
  assert.deepEqual(problems, []);
});

test("a click on free time opens the entry dialog at that time", async () => {
  await scrollTo(14 * 60);
  const point = await pointAt(15 * 60 + 5);
  await page.mouse.click(point.x, point.y);
  const form = page.locator('[role="dialog"] [data-manual-entry]');
  await form.waitFor();
  const start = form.locator('[data-help="manualEntry.start"]');
  assert.equal(
    await start.locator('[data-time-part="hour"]').inputValue(),
    "15",
  );
  assert.equal(
    await start.locator('[data-time-part="minute"]').inputValue(),
    "0",
  );
  await form.locator('[data-field="manual-duration"]').fill("30");
  await form.locator('[data-help="manualEntry.save"]').click();
  await form.waitFor({ state: "detached" });
  await boxes().filter({ hasText: "15:00–15:30" }).waitFor();
  assert.deepEqual(problems, []);
});

test("the workday band moves by keyboard and is saved", async () => {
  const edge = page.locator('[data-workday-edge="start"]');
  const before = Number(await edge.getAttribute("aria-valuenow"));
  await edge.focus();
  await page.keyboard.press("ArrowDown");
  await page.waitForFunction(
    (expected) =>
      document
        .querySelector('[data-workday-edge="start"]')
        ?.getAttribute("aria-valuenow") === String(expected),
    before + 15,
  );
  const settings = await invoke(page, "settings_get");
  assert.equal(settings.workdayStartMinutes, before + 15);

  // The end edge dragged an hour later.
  await scrollTo(settings.workdayEndMinutes - 60);
  const end = await page.locator('[data-workday-edge="end"]').boundingBox();
  const grip = { x: end.x + end.width / 2, y: end.y + end.height / 2 };
  await drag(grip, { x: grip.x, y: grip.y + 60 * PX_PER_MINUTE });
  await page.waitForFunction(
    (expected) =>
      document
        .querySelector('[data-workday-edge="end"]')
        ?.getAttribute("aria-valuenow") === String(expected),
    settings.workdayEndMinutes + 60,
  );
  assert.deepEqual(problems, []);
});

test("the year, week and day views in light and dark; a day of the year opens its week", async () => {
  for (const theme of ["light", "dark"]) {
    await page.evaluate(
      (dark) => document.documentElement.classList.toggle("dark", dark),
      theme === "dark",
    );
    await page.locator('[data-calendar-switch="year"]').click();
    const day = page.locator(`[data-year-day="${todayText}"]`);
    await day.waitFor();
    assert.match(await day.getAttribute("title"), /5,00/);
    await page.screenshot({ path: outputPath(`calendar-year-${theme}.png`) });
    await day.click();
    await page.locator('[data-calendar-view="week"]').waitFor();
    await column().waitFor();
    await scrollTo(8 * 60);
    await page.screenshot({ path: outputPath(`calendar-week-${theme}.png`) });
    await page.locator('[data-calendar-switch="day"]').click();
    await page.locator('[data-calendar-view="day"]').waitFor();
    await column().waitFor();
    await page.screenshot({ path: outputPath(`calendar-day-${theme}.png`) });
  }
  assert.deepEqual(problems, []);
});
