// Projects, activities and customers through the UI against the real host in serve mode: the
// sidebar creates, edits, duplicates, reorders (by keyboard) and deletes projects, reordering
// is withdrawn while a timer runs; the settings dialog's sections add an activity and a
// customer. What the UI did is read back from the host, not from the page.
import assert from "node:assert/strict";
import { test } from "node:test";
import { invoke, localeTable, openApp } from "./app_page.mjs";
import { useHostAndBrowser } from "./fixtures.mjs";
import { outputPath } from "./serve_host.mjs";

// The page starts in German; the texts looked for come from its tables.
const table = (group) => localeTable("de", group);
const projects = table("projects");
const activities = table("activities");
const customers = table("customers");
const errors = table("errors");
const settings = table("settings");
const fill = (text, params) =>
  text.replace(/\{(\w+)\}/g, (_, name) => String(params[name]));

const shared = useHostAndBrowser();

async function openPage() {
  const opened = await openApp(shared.browser, shared.host.url);
  await opened.page
    .locator("aside [data-help='sidebar.newProjectName']")
    .waitFor();
  return opened;
}

const rows = (page) =>
  page.locator("aside ul[data-help='sidebar.projects'] > li");

async function shownNames(page) {
  return rows(page).locator(".name").allTextContents();
}

async function storedNames(page) {
  const list = await invoke(page, "projects_list");
  return list.projects.map((project) => project.name);
}

async function waitForNames(page, expected) {
  await page.waitForFunction(
    (names) =>
      JSON.stringify(
        [
          ...document.querySelectorAll(
            "aside ul[data-help='sidebar.projects'] > li .name",
          ),
        ].map((element) => element.textContent),
      ) === JSON.stringify(names),
    expected,
    { timeout: 10000 },
  );
}

const row = (page, name) =>
  rows(page).filter({
    has: page.locator(".name", {
      hasText: new RegExp(`^${name.replace(/[()]/g, "\\$&")}$`),
    }),
  });

async function createProject(page, name) {
  const field = page.getByLabel(projects.list.newName);
  await field.fill(name);
  await field.press("Enter");
  await row(page, name).waitFor();
}

// Presses on `from`, moves down in small steps to just above the lower edge of `to` and lets
// go after a pause, so the live help has time to show on the way.
async function dragByHand(page, from, to) {
  const start = await from.boundingBox();
  const end = await to.boundingBox();
  const x = start.x + 40;
  await page.mouse.move(x, start.y + 10);
  await page.waitForTimeout(600);
  await page.mouse.down();
  for (let y = start.y + 10; y < end.y + end.height - 3; y += 4) {
    await page.mouse.move(x, y);
    await page.waitForTimeout(20);
  }
  await page.waitForTimeout(600);
  await page.mouse.up();
}

async function chooseFromMenu(page, name, item) {
  await page
    .getByRole("button", { name: fill(projects.list.actions, { name }) })
    .click();
  await page.getByRole("menuitem", { name: item }).click();
}

test("projects are created, edited, duplicated, reordered and deleted from the sidebar", async () => {
  const { context, page, problems } = await openPage();

  // An empty name is caught at the field with the core's own sentence.
  await page.getByLabel(projects.list.newName).press("Enter");
  await page
    .locator("aside [role=alert]", { hasText: errors.projectNameRequired })
    .waitFor();

  for (const name of ["Website", "Backend", "Intern"]) {
    await createProject(page, name);
  }
  assert.deepEqual(await shownNames(page), ["Website", "Backend", "Intern"]);
  assert.equal(
    await row(page, "Intern").locator(".select").getAttribute("aria-current"),
    "true",
  );

  // Selecting by keyboard: walk up with the arrow key, choose with Enter.
  await row(page, "Intern").locator(".select").focus();
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("Enter");
  await page.waitForFunction(
    () =>
      document.querySelector("aside [aria-current=true] .name")?.textContent ===
      "Backend",
  );
  assert.equal(
    (await invoke(page, "projects_list")).selectedProjectId !== null,
    true,
  );

  // A new project has no colour of its own; the sidebar and its dialog both show the one it is
  // drawn in.
  await chooseFromMenu(page, "Website", projects.menu.edit);
  const dialog = page.getByRole("dialog", { name: projects.edit.title });
  const background = (locator) =>
    locator.evaluate((element) => getComputedStyle(element).backgroundColor);
  const chosen = dialog.locator("input[type=radio]:checked");
  assert.equal(
    await chosen.evaluate((input) => input.labels[0].textContent.trim()),
    projects.colors.green,
  );
  assert.equal(
    await background(chosen.locator("+ .dot")),
    await background(row(page, "Website").locator(".dot")),
  );

  // Edit: name, colour, rate with a decimal comma, a monthly budget. A wrong rate is named at
  // its field and keeps the dialog open.
  await dialog
    .getByLabel(projects.edit.name, { exact: true })
    .fill("Website-Relaunch");
  await dialog.locator("label", { hasText: projects.colors.blue }).click();
  const rate = dialog.getByLabel(projects.edit.hourlyRate);
  await rate.fill("85,x");
  await dialog.getByRole("button", { name: projects.edit.save }).click();
  await dialog.getByText(projects.edit.rateInvalid).waitFor();
  await rate.fill("85,5");
  await dialog.getByLabel(projects.edit.budgetAmount).fill("40");
  await dialog.getByLabel(projects.edit.budgetPeriod).selectOption("monthly");
  await page.screenshot({ path: outputPath("masterdata-project-edit.png") });
  await dialog.getByRole("button", { name: projects.edit.save }).click();
  await dialog.waitFor({ state: "detached" });
  const edited = (await invoke(page, "projects_list")).projects[0];
  assert.deepEqual(
    {
      name: edited.name,
      color: edited.color,
      hourlyRate: edited.hourlyRate,
      budget: edited.budget,
    },
    {
      name: "Website-Relaunch",
      color: "blue",
      hourlyRate: 85.5,
      budget: { amount: 40, unit: "hours", period: "monthly" },
    },
  );

  // Duplicate: the copy sits right after its source.
  await chooseFromMenu(page, "Website-Relaunch", projects.menu.duplicate);
  const copy = fill(projects.copyName, { name: "Website-Relaunch" });
  await waitForNames(page, ["Website-Relaunch", copy, "Backend", "Intern"]);

  // Reorder by keyboard: Alt+ArrowUp twice moves "Intern" two places up, and the focus stays
  // on it so the keys can be pressed again.
  await row(page, "Intern").locator(".select").focus();
  await page.keyboard.press("Alt+ArrowUp");
  await waitForNames(page, ["Website-Relaunch", copy, "Intern", "Backend"]);
  await page.keyboard.press("Alt+ArrowUp");
  await waitForNames(page, ["Website-Relaunch", "Intern", copy, "Backend"]);
  assert.equal(
    await page.evaluate(
      () =>
        document.activeElement?.closest("li")?.querySelector(".name")
          ?.textContent,
    ),
    "Intern",
  );
  assert.deepEqual(await storedNames(page), [
    "Website-Relaunch",
    "Intern",
    copy,
    "Backend",
  ]);
  await page.screenshot({ path: outputPath("masterdata-sidebar.png") });

  // Dragging "Backend" onto the upper half of the first row puts it first.
  await row(page, "Backend").dragTo(row(page, "Website-Relaunch"), {
    targetPosition: { x: 40, y: 4 },
  });
  await waitForNames(page, ["Backend", "Website-Relaunch", "Intern", copy]);
  assert.deepEqual(await storedNames(page), [
    "Backend",
    "Website-Relaunch",
    "Intern",
    copy,
  ]);

  // Dragging the first onto the lower half of the last row, as a hand does (resting on the row
  // first, moving in small steps), puts it last, and back again.
  await dragByHand(page, row(page, "Backend"), row(page, copy));
  await waitForNames(page, ["Website-Relaunch", "Intern", copy, "Backend"]);
  await row(page, "Backend").dragTo(row(page, "Website-Relaunch"), {
    targetPosition: { x: 40, y: 4 },
  });
  await waitForNames(page, ["Backend", "Website-Relaunch", "Intern", copy]);

  // Delete asks first: cancelling keeps the project, confirming removes it.
  for (const confirm of [false, true]) {
    await chooseFromMenu(page, copy, projects.menu.delete);
    const question = page.getByRole("dialog", { name: projects.deleteTitle });
    await question
      .getByText(fill(projects.deleteMessage, { name: copy }))
      .waitFor();
    await question
      .getByRole("button", {
        name: confirm ? projects.deleteConfirm : table("common").cancel,
      })
      .click();
    await question.waitFor({ state: "detached" });
  }
  await waitForNames(page, ["Backend", "Website-Relaunch", "Intern"]);
  // The deleted row was the last: the focus goes to the row before it.
  await page.waitForFunction(
    () =>
      document.activeElement?.closest("li")?.querySelector(".name")
        ?.textContent === "Intern",
  );
  assert.deepEqual(await storedNames(page), [
    "Backend",
    "Website-Relaunch",
    "Intern",
  ]);

  assert.deepEqual(problems, []);
  await context.close();
});

test("reordering is withdrawn while a timer runs", async () => {
  const { context, page } = await openPage();
  const before = await shownNames(page);
  assert.ok(before.length >= 2, "the first test leaves projects behind");
  const last = before.at(-1);
  await row(page, last).locator(".select").click();
  await invoke(page, "timer_start", {});
  await page.waitForFunction(
    () => !document.querySelector("aside li[draggable=true]"),
  );

  // Another project cannot be chosen now: the core's refusal shows as an error notice.
  await row(page, before[0]).locator(".select").click();
  await page
    .locator("[data-notice-type=error]", { hasText: errors.timerProjectSwitch })
    .waitFor();
  assert.equal(
    (await invoke(page, "projects_list")).selectedProjectId,
    (await invoke(page, "projects_list")).timerProjectId,
  );

  await row(page, last).locator(".select").focus();
  await page.keyboard.press("Alt+ArrowUp");
  await page
    .getByRole("button", { name: fill(projects.list.actions, { name: last }) })
    .click();
  assert.equal(
    await page.getByRole("menuitem", { name: projects.menu.moveUp }).count(),
    0,
  );
  await page.keyboard.press("Escape");
  assert.deepEqual(await storedNames(page), before);

  await invoke(page, "timer_stop", {});
  await page.locator("aside li[draggable=true]").first().waitFor();
  await context.close();
});

async function openSettingsSection(page, label) {
  await page.locator("[data-help='header.settings']").click();
  const dialog = page.getByRole("dialog");
  await dialog.getByRole("button", { name: label, exact: true }).click();
  return dialog;
}

test("activities and customers are kept in the settings dialog", async () => {
  const { context, page, problems } = await openPage();
  await createProject(page, "Support");
  const support = (await invoke(page, "projects_list")).projects.find(
    (project) => project.name === "Support",
  );

  // Shared scope (a new workspace's): the activity belongs to no project.
  const dialog = await openSettingsSection(page, settings.sections.activities);
  const addActivity = async (name, rate) => {
    await dialog.getByPlaceholder(activities.name, { exact: true }).fill(name);
    await dialog
      .getByPlaceholder(activities.hourlyRate, { exact: true })
      .fill(rate);
    await dialog
      .getByRole("button", { name: activities.add, exact: true })
      .click();
    await activityRow(name).waitFor();
  };
  const activityRow = (name) =>
    dialog.locator("[data-activity-id]", { hasText: name });
  await addActivity("Design", "95,5");
  const design = (await invoke(page, "activities_list", {})).activities.find(
    (activity) => activity.name === "Design",
  );
  assert.deepEqual(
    {
      projectId: design.projectId,
      rate: design.hourlyRate,
      billable: design.billable,
    },
    { projectId: null, rate: 95.5, billable: true },
  );
  await page.screenshot({ path: outputPath("masterdata-activities.png") });

  // Per project: the picker starts at the selected project, new activities belong to it.
  await dialog.getByRole("radio", { name: activities.scope.project }).check();
  await dialog.getByLabel(activities.project).waitFor();
  assert.equal(
    await dialog.getByLabel(activities.project).inputValue(),
    support.id,
  );
  await addActivity("Beratung", "");
  const ownList = async () =>
    (
      await invoke(page, "activities_list", {
        projectId: support.id,
        includeArchived: true,
      })
    ).activities;
  const consulting = (await ownList()).find((a) => a.name === "Beratung");
  assert.equal(consulting.projectId, support.id);
  assert.equal(consulting.hourlyRate, null);

  // Archive, then delete after asking; an unused activity is removed for good.
  await activityRow("Beratung")
    .getByRole("button", { name: `${activities.archive}: Beratung` })
    .click();
  await activityRow("Beratung").getByText(activities.archivedBadge).waitFor();
  assert.equal(
    (await ownList()).find((a) => a.name === "Beratung").archived,
    true,
  );
  await activityRow("Beratung")
    .getByRole("button", { name: `${activities.delete}: Beratung` })
    .click();
  const question = page.getByRole("dialog", { name: activities.deleteTitle });
  await question
    .getByRole("button", { name: activities.deleteConfirm })
    .click();
  await activityRow("Beratung").waitFor({ state: "detached" });
  assert.equal(
    (await ownList()).some((a) => a.name === "Beratung"),
    false,
  );

  // Customers: add with a multi-line address, rename, delete after asking.
  await dialog
    .getByRole("button", { name: settings.sections.customers, exact: true })
    .click();
  await dialog.getByRole("button", { name: customers.add }).click();
  await dialog.getByLabel(customers.name, { exact: true }).fill("Acme GmbH");
  await dialog
    .getByLabel(customers.address)
    .fill("Hauptstraße 1\n12345 Musterstadt");
  await dialog.getByLabel(customers.email).fill(" buero@acme.test ");
  await dialog.getByLabel(customers.number).fill("K-1");
  await dialog.getByRole("button", { name: customers.save }).click();
  const customerRow = (name) =>
    dialog.locator("[data-customer-id]", { hasText: name });
  await customerRow("Acme GmbH").waitFor();
  const [acme] = await invoke(page, "customers_list");
  assert.deepEqual(
    {
      name: acme.name,
      address: acme.address,
      email: acme.email,
      number: acme.number,
    },
    {
      name: "Acme GmbH",
      address: "Hauptstraße 1\n12345 Musterstadt",
      email: "buero@acme.test",
      number: "K-1",
    },
  );
  await page.screenshot({ path: outputPath("masterdata-customers.png") });

  await customerRow("Acme GmbH")
    .getByRole("button", { name: `${customers.edit}: Acme GmbH` })
    .click();
  await dialog.getByLabel(customers.name, { exact: true }).fill("Acme AG");
  await dialog.getByRole("button", { name: customers.save }).click();
  await customerRow("Acme AG").waitFor();
  assert.equal((await invoke(page, "customers_list"))[0].name, "Acme AG");

  // The customer is chosen for a project in its edit dialog; deleting the customer keeps the
  // project, without a customer.
  await dialog.locator("[data-help='settings.close']").click();
  await dialog.waitFor({ state: "detached" });
  await chooseFromMenu(page, "Support", projects.menu.edit);
  const edit = page.getByRole("dialog", { name: projects.edit.title });
  await edit
    .getByLabel(projects.edit.customer)
    .selectOption({ label: "Acme AG" });
  await edit.getByRole("button", { name: projects.edit.save }).click();
  await edit.waitFor({ state: "detached" });
  const supportNow = async () =>
    (await invoke(page, "projects_list")).projects.find(
      (project) => project.id === support.id,
    );
  assert.equal((await supportNow()).customerId, acme.id);
  await openSettingsSection(page, settings.sections.customers);

  await customerRow("Acme AG")
    .getByRole("button", { name: `${customers.delete}: Acme AG` })
    .click();
  await page
    .getByRole("dialog", { name: customers.deleteTitle })
    .getByRole("button", { name: customers.deleteConfirm })
    .click();
  await dialog.getByText(customers.empty).waitFor();
  assert.deepEqual(await invoke(page, "customers_list"), []);
  assert.equal((await supportNow()).customerId, null);
  // The deleted row took the focus with it; it is back in the settings, so Escape closes them.
  await page.waitForFunction(
    () => document.activeElement?.closest("[role=dialog]") !== null,
    null,
    { timeout: 5000 },
  );
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });

  assert.deepEqual(problems, []);
  await context.close();
});

test("what the list told screen readers follows a change of language", async () => {
  const { context, page } = await openPage();
  const [first, second, ...rest] = await shownNames(page);
  await row(page, second).locator(".select").focus();
  await page.keyboard.press("Alt+ArrowUp");
  await waitForNames(page, [second, first, ...rest]);
  const announcement = page.locator("aside [aria-live=polite]");
  const moved = (language) =>
    fill(localeTable(language, "projects").list.moved, {
      name: second,
      position: 1,
    });
  await page.waitForFunction(
    (text) =>
      document.querySelector("aside [aria-live=polite]")?.textContent.trim() ===
      text,
    moved("de"),
  );

  await page.locator("[data-help='header.settings']").click();
  const dialog = page.getByRole("dialog", { name: settings.title });
  await dialog.locator("#settings-general-language").selectOption("en");
  await dialog.getByRole("button", { name: settings.save }).click();
  await page.waitForFunction(() => document.documentElement.lang === "en");
  assert.equal((await announcement.textContent()).trim(), moved("en"));
  await context.close();
});
