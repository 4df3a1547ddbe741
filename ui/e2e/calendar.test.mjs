// The calendar with real pointer events in Chromium: an entry drawn in free time, moved,
// dropped on a blocked area (refused, nothing stored, the box goes back), resized to the day's
// end; the workday band by keyboard; the week and day views in light and dark; blocked areas
// drawn and moved; a long press; the brush; the filters; the jump from the entries list.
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

async function storedAreas() {
  const list = await invoke(page, "blocked_areas_list", {
    from: at(0),
    to: at(24),
  });
  return list.occurrences
    .map((o) => [o.start, o.end, o.series])
    .sort((a, b) => a[0] - b[0]);
}

test("blocked areas are drawn with their toggle until Escape, refused on an entry, and an occurrence of a series moves alone", async () => {
  await page.locator('[data-help="weekCalendar.drawBlocked"]').click();
  await page.locator("[data-calendar-grid][data-drawing-blocked]").waitFor();
  await scrollTo(16 * 60);
  await drag(await pointAt(16 * 60 + 3), await pointAt(17 * 60 + 2));
  await page.waitForFunction(
    () => document.querySelectorAll("[data-calendar-blocked]").length === 2,
  );
  assert.deepEqual(await storedAreas(), [
    [at(12), at(13), false],
    [at(16), at(17), false],
  ]);
  // Escape ends the drawing first; the calendar stays open.
  await page.keyboard.press("Escape");
  await page
    .locator("[data-calendar-grid][data-drawing-blocked]")
    .waitFor({ state: "detached" });
  await page.locator("[data-calendar]").waitFor();

  // Moved up onto the entry of 15:00: refused, nothing changes.
  const area = await pointAt(16 * 60 + 30);
  await drag(area, { x: area.x, y: area.y - 60 * PX_PER_MINUTE });
  await page
    .locator("[data-notice-type=error]", { hasText: blocked.dropTaken })
    .waitFor();
  assert.deepEqual((await storedAreas())[1], [at(16), at(17), false]);

  // A daily series at 18:00: today's occurrence moved an hour later, only this one.
  await invoke(page, "blocked_area_add", {
    area: {
      startTime: at(18),
      durationMs: 3600000,
      label: "Sport",
      repeat: { freq: "daily", weekdays: [], until: null },
    },
  });
  await column().locator("[data-calendar-blocked]").nth(2).waitFor();
  const series = await pointAt(18 * 60 + 30);
  await drag(series, { x: series.x, y: series.y + 60 * PX_PER_MINUTE });
  await page.locator('[data-series-choice="occurrence"]').click();
  // The box shows its new place at once; the stored state follows the core's answer.
  await page.waitForFunction(
    async ([from, to, start]) => {
      const list = await window.tikraBridge.invoke("blocked_areas_list", {
        from,
        to,
      });
      return list.occurrences.some((o) => o.start === start && !o.series);
    },
    [at(0), at(24), at(19)],
  );
  assert.deepEqual((await storedAreas()).slice(2), [[at(19), at(20), false]]);
  const tomorrow = await invoke(page, "blocked_areas_list", {
    from: at(24),
    to: at(48),
  });
  assert.deepEqual(
    tomorrow.occurrences.map((o) => [o.start - at(24), o.series]),
    [[18 * 3600000, true]],
  );
  assert.deepEqual(problems, []);
});

test("a long press opens the entry's menu with its details; the menu of free time chooses the brush", async () => {
  await scrollTo(14 * 60);
  const box = await boxes().filter({ hasText: "15:00" }).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.waitForTimeout(700);
  await page.mouse.up();
  await page.locator('[data-calendar-menu="entry"]').waitFor();
  await page.locator('[data-menu-action="details"]').click();
  const details = page.locator("[data-entry-details]");
  await details.waitFor();
  assert.match(await details.textContent(), /Website/);
  await page.keyboard.press("Escape");
  await details.waitFor({ state: "detached" });
  await page.locator("[data-calendar]").waitFor();

  // Another project, chosen as the brush in the menu of free time: drawn entries go to it,
  // not to the project selected in the sidebar (adding selects the new one: Website again).
  const { project } = await invoke(page, "project_add", { name: "Intern" });
  const { projects } = await invoke(page, "projects_list");
  const website = projects.find((p) => p.name === "Website");
  await invoke(page, "project_select", { id: website.id });
  await page
    .locator('[data-help="sidebar.project"][aria-current="true"]', {
      hasText: "Website",
    })
    .waitFor();
  await scrollTo(20 * 60);
  const free = await pointAt(21 * 60 + 30);
  await page.mouse.click(free.x, free.y, { button: "right" });
  await page.locator('[data-calendar-menu="slot"]').waitFor();
  await page.locator(`[data-menu-action="${project.id}"]`).click();
  await drag(await pointAt(20 * 60 + 3), await pointAt(21 * 60 + 2));
  await boxes().filter({ hasText: "20:00–21:00" }).waitFor();
  const range = await invoke(page, "calendar_range", {
    from: todayText,
    days: 1,
    customerId: "all",
    projectId: project.id,
  });
  assert.deepEqual(
    range.entries.map((e) => [e.startTime, e.durationMs]),
    [[at(20), 3600000]],
  );

  // The menu shows the brush in use; Escape closes the menu, not the calendar.
  await page.mouse.click(free.x, free.y, { button: "right" });
  await page
    .locator(`[data-menu-action="${project.id}"][aria-checked="true"]`)
    .waitFor();
  await page.keyboard.press("Escape");
  await page
    .locator('[data-calendar-menu="slot"]')
    .waitFor({ state: "detached" });
  await page.locator("[data-calendar]").waitFor();

  // The project filter shows only that project's entries.
  await page
    .locator('[data-help="weekCalendar.projectFilter"]')
    .selectOption(project.id);
  await page.waitForFunction(
    () => document.querySelectorAll("[data-calendar-box]").length === 1,
  );
  await page
    .locator('[data-help="weekCalendar.projectFilter"]')
    .selectOption("all");
  assert.deepEqual(problems, []);
});

test("the entries list's jump opens the week of the entry and highlights it", async () => {
  await invoke(page, "settings_save", { changes: { showCalendarJump: true } });
  await page.keyboard.press("Escape");
  await page.locator("[data-calendar]").waitFor({ state: "detached" });
  await page
    .locator('[data-help="sidebar.project"]', { hasText: "Website" })
    .click();
  await page.locator('[data-help="entries.calendarJump"]').first().click();
  await page.locator('[data-calendar-view="week"]').waitFor();
  await page.locator("[data-calendar-box].highlighted").first().waitFor();
  assert.deepEqual(problems, []);
});
