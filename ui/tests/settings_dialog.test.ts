import { flushSync, mount, unmount } from "svelte";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { storedSettings } from "./fixtures/settings";

const masterdata = vi.hoisted(() => ({
  activitiesList: vi.fn(),
  activityScopeSet: vi.fn(),
  settingsSave: vi.fn(),
}));
vi.mock("../src/bridge/masterdata_api", () => masterdata);
vi.mock("../src/bridge/client", () => ({
  invoke: vi.fn(),
  onEvent: () => () => {},
}));

const { default: SettingsDialog } =
  await import("../src/settings/SettingsDialog.svelte");
const { default: ConfirmHost } =
  await import("../src/components/ConfirmHost.svelte");
const { workspace } = await import("../src/state/workspace.svelte");
const { openSettings, settingsDialog } =
  await import("../src/settings/open.svelte");
const { answerConfirm, pendingConfirm } =
  await import("../src/components/confirm.svelte");
const { startWithLocale } = await import("../src/i18n");

const mounted: ReturnType<typeof mount>[] = [];

async function settle() {
  for (let i = 0; i < 10; i++) await Promise.resolve();
  flushSync();
}

const $ = <T extends Element>(selector: string) =>
  document.querySelector<T>(selector)!;

function sectionNames(): string[] {
  return [...document.querySelectorAll("nav button")].map(
    (button) => button.textContent?.trim() ?? "",
  );
}

function shownSection(): string {
  return $("#settings-section-title").textContent ?? "";
}

function edit(selector: string, value: string) {
  const control = $<HTMLInputElement | HTMLSelectElement>(selector);
  control.value = value;
  control.dispatchEvent(
    new Event(control instanceof HTMLSelectElement ? "change" : "input", {
      bubbles: true,
    }),
  );
  flushSync();
}

const saveButton = () =>
  $<HTMLButtonElement>('[data-help="settings.timeTracking.save"]');

beforeEach(async () => {
  await startWithLocale("en");
  for (const mock of Object.values(masterdata)) mock.mockReset();
  masterdata.activitiesList.mockResolvedValue({
    activityScope: "global",
    activities: [],
  });
  workspace.settings = structuredClone(storedSettings);
  workspace.features = {};
  mounted.push(mount(SettingsDialog, { target: document.body }));
  mounted.push(mount(ConfirmHost, { target: document.body }));
});

afterEach(() => {
  answerConfirm(false);
  settingsDialog.open = false;
  flushSync();
  for (const component of mounted.splice(0)) unmount(component);
  document.body.innerHTML = "";
});

describe("the settings dialog", () => {
  it("reads the activity scope while closed, so it opens without asking first", async () => {
    await vi.waitFor(() =>
      expect(masterdata.activitiesList).toHaveBeenCalled(),
    );
    masterdata.activitiesList.mockClear();
    openSettings({ section: "timeTracking" });
    await settle();
    expect(shownSection()).toBe("Time tracking");
    expect(masterdata.activitiesList).not.toHaveBeenCalled();
  });

  it("opens at the asked section and focuses the asked field", async () => {
    openSettings({ section: "timeTracking", field: "idleMinutes" });
    await settle();
    expect(shownSection()).toBe("Time tracking");
    expect(document.activeElement?.id).toBe(
      "settings-timeTracking-idleMinutes",
    );
  });

  it.each([
    [
      {},
      [
        "General",
        "Time tracking",
        "Company",
        "Tax",
        "Invoice",
        "Customers",
        "Activities",
        "Security",
        "Backup",
      ],
      "Time tracking",
    ],
    [
      {
        tracking: false,
        invoicing: false,
        customers: false,
        activities: false,
      },
      ["General", "Security", "Backup"],
      "General",
    ],
  ])(
    "with features %j lists %j and opens Time tracking as %j",
    async (features, names, shown) => {
      workspace.features = features;
      openSettings({ section: "timeTracking" });
      await settle();
      expect(sectionNames()).toEqual(names);
      expect(shownSection()).toBe(shown);
    },
  );

  it("saves the activity mode through its own command and only the changed settings", async () => {
    masterdata.activityScopeSet.mockResolvedValue({
      activityScope: "project",
      notice: { key: "app.notices.activityScopeUpdated", params: {} },
    });
    masterdata.settingsSave.mockImplementation(async (changes) => ({
      settings: { ...storedSettings, ...changes },
      notice: { key: "app.notices.settingsSaved", params: {} },
    }));
    openSettings({ section: "timeTracking" });
    await settle();
    edit("#settings-timeTracking-activityMode", "project");
    edit("#settings-timeTracking-idleMinutes", "30");

    saveButton().click();
    await settle();
    expect(masterdata.activityScopeSet).toHaveBeenCalledWith("project");
    expect(masterdata.settingsSave).toHaveBeenCalledWith({
      idleNudgeMinutes: 30,
    });
    expect(saveButton().disabled).toBe(true);
  });

  it("refuses to save an inverted time range", async () => {
    openSettings({ section: "timeTracking" });
    await settle();
    edit("#settings-timeTracking-earliestTime", "22:30");
    expect(document.body.textContent).toContain(
      "The earliest time must not be after the latest time.",
    );
    expect(saveButton().disabled).toBe(true);
  });

  it("asks before Escape drops unsaved edits, and stays when told so", async () => {
    openSettings({ section: "timeTracking" });
    await settle();
    edit("#settings-timeTracking-idleMinutes", "45");
    const escape = () =>
      $("#settings-timeTracking-idleMinutes").dispatchEvent(
        new KeyboardEvent("keydown", { key: "Escape", bubbles: true }),
      );

    escape();
    await settle();
    expect(pendingConfirm()?.title).toBe("Unsaved changes");
    answerConfirm(false);
    await settle();
    expect(settingsDialog.open).toBe(true);
    expect(
      $<HTMLInputElement>("#settings-timeTracking-idleMinutes").value,
    ).toBe("45");

    escape();
    await settle();
    answerConfirm(true);
    await settle();
    expect(settingsDialog.open).toBe(false);
    expect(masterdata.settingsSave).not.toHaveBeenCalled();
  });

  it("asks before a request for another section drops unsaved edits", async () => {
    openSettings({ section: "timeTracking" });
    await settle();
    edit("#settings-timeTracking-idleMinutes", "45");

    openSettings({ section: "general" });
    await settle();
    expect(pendingConfirm()?.title).toBe("Unsaved changes");
    answerConfirm(false);
    await settle();
    expect(shownSection()).toBe("Time tracking");

    openSettings({ section: "general" });
    await settle();
    answerConfirm(true);
    await settle();
    expect(shownSection()).toBe("General");
  });
});
