// @vitest-environment node
import type { Component } from "svelte";
import { describe, expect, it, vi } from "vitest";
import {
  SectionRegistry,
  type SettingsSection,
} from "../src/settings/registry.svelte";
import { sectionSearchEntries } from "../src/settings/search_entries";
import { registerView } from "../src/shell/views.svelte";

// The registry never renders a section, so any component stands in.
const component = (() => undefined) as unknown as Component;

function section(
  id: string,
  extra: Partial<SettingsSection> = {},
): SettingsSection {
  return { id, labelKey: `label.${id}`, fields: [], component, ...extra };
}

function registryOf(sections: SettingsSection[]): SectionRegistry {
  const registry = new SectionRegistry();
  for (const entry of sections) registry.register(entry);
  return registry;
}

describe("settings sections", () => {
  it("come in the fixed order with plugin sections after Activities, in registration order", () => {
    const registry = registryOf([
      section("backup"),
      section("mail", { plugin: true }),
      section("plugins"),
      section("general"),
      section("activities"),
      section("notes", { plugin: true }),
      section("timeTracking"),
      section("company"),
    ]);
    expect(registry.ordered().map((entry) => entry.id)).toEqual([
      "general",
      "timeTracking",
      "company",
      "activities",
      "mail",
      "notes",
      "plugins",
      "backup",
    ]);
  });

  it.each([
    [{ tracking: false }, ["general", "company"]],
    [{ tracking: true, company: false }, ["general", "timeTracking"]],
    [{}, ["general", "timeTracking", "company"]],
  ])("with features %j show %j", (features, expected) => {
    const registry = registryOf([
      section("general"),
      section("timeTracking", { feature: "tracking" }),
      section("company", { feature: "company" }),
    ]);
    expect(registry.visible(features).map((entry) => entry.id)).toEqual(
      expected,
    );
  });

  it("keep the first registration of an id", () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const registry = new SectionRegistry();
    expect(registry.register(section("general"))).toBe(true);
    expect(registry.register(section("general", { labelKey: "other" }))).toBe(
      false,
    );
    expect(registry.ordered().map((entry) => entry.labelKey)).toEqual([
      "label.general",
    ]);
  });
});

describe("search entries of the sections", () => {
  it("take the label as title, the keyword list, and field labels with hints as text", () => {
    const texts: Record<string, string> = {
      "label.timeTracking": "Time tracking",
      "kw.timeTracking": "timer,  break , ,timesheet",
      "f.earliest": "Earliest time",
      "h.earliest": "The first time offered.",
      "f.step": "Minute interval",
    };
    const [entry] = sectionSearchEntries(
      [
        section("timeTracking", {
          keywordsKey: "kw.timeTracking",
          fields: [
            { id: "earliest", labelKey: "f.earliest", hintKey: "h.earliest" },
            { id: "step", labelKey: "f.step" },
          ],
        }),
      ],
      (key) => texts[key],
    );
    expect(entry).toEqual({
      title: "Time tracking",
      keywords: ["timer", "break", "timesheet"],
      context: "",
      text: "Earliest time: The first time offered. Minute interval",
    });
  });

  it("leave out a field of a view that does not exist yet, and take it in with the view", () => {
    const timeTracking = section("timeTracking", {
      fields: [
        { id: "step", labelKey: "Minute interval" },
        { id: "twoColumns", labelKey: "Two columns", view: "timesheet" },
      ],
    });
    const registry = registryOf([timeTracking]);
    const text = () =>
      sectionSearchEntries([timeTracking], (key) => key)[0].text;
    expect(text()).toBe("Minute interval");
    expect(registry.fieldShown("timeTracking", "twoColumns")).toBe(false);

    const unregister = registerView("timesheet", () => undefined);
    expect(text()).toBe("Minute interval Two columns");
    expect(registry.fieldShown("timeTracking", "twoColumns")).toBe(true);
    unregister();
    expect(text()).toBe("Minute interval");
  });
});
