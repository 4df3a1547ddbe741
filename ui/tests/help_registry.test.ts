// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { HelpEntryInput } from "../src/help/help_entry";
import { HelpRegistry } from "../src/help/registry";

const valid = { title: "Start", body: "Starts the timer." };

describe("help registry", () => {
  it.each([
    ["a single word", { ...valid, id: "timer" }, "Invalid help id"],
    ["an upper-case start", { ...valid, id: "Timer.start" }, "Invalid help id"],
    ["an empty step", { ...valid, id: "timer..start" }, "Invalid help id"],
    [
      "a step with a space",
      { ...valid, id: "timer.st art" },
      "Invalid help id",
    ],
    ["a missing id", { ...valid }, "Invalid help id"],
    [
      "a blank title",
      { id: "timer.start", title: "  ", body: "x" },
      "must not be empty",
    ],
    [
      "a blank body",
      { id: "timer.start", title: "x", body: "\n" },
      "must not be empty",
    ],
    [
      "an unknown placement",
      { ...valid, id: "timer.start", placement: "above" },
      "placement",
    ],
    [
      "a `live` that is no function",
      { ...valid, id: "timer.start", live: "now" },
      "functions",
    ],
  ])("leaves out an entry with %s and says why", (_case, input, reason) => {
    const registry = new HelpRegistry();
    const added = registry.register([input as unknown as HelpEntryInput]);
    expect(added).toEqual([]);
    expect(registry.entries()).toEqual([]);
    expect(registry.diagnostics()).toHaveLength(1);
    expect(registry.diagnostics()[0]).toContain(reason);
  });

  it("keeps the first of two entries with one id and names the second", () => {
    const registry = new HelpRegistry();
    registry.register([{ ...valid, id: "timer.start" }]);
    registry.register([
      { id: "timer.start", title: "Other", body: "Other body" },
      { ...valid, id: "entries.filter-period", placement: "left" },
    ]);
    expect(registry.get("timer.start")?.title).toBe("Start");
    expect(registry.get("entries.filter-period")).toMatchObject({
      placement: "left",
      source: "core",
    });
    expect(registry.diagnostics()).toEqual([
      'Duplicate help id "timer.start" ignored',
    ]);
  });

  it("defaults the placement to the top", () => {
    const registry = new HelpRegistry();
    registry.register([{ ...valid, id: "header.settings" }]);
    expect(registry.get("header.settings")?.placement).toBe("top");
  });

  it("files plugin entries under the plugin id, once", () => {
    const registry = new HelpRegistry();
    registry.registerPlugin("tikranext.notes", [
      { ...valid, id: "panel.search" },
      { ...valid, id: "tikranext.notes.panel.add" },
    ]);
    expect(registry.entries().map((entry) => [entry.id, entry.source])).toEqual(
      [
        ["tikranext.notes.panel.search", "plugin"],
        ["tikranext.notes.panel.add", "plugin"],
      ],
    );
    registry.registerPlugin("tikranext.notes", [
      { ...valid, id: "panel.search" },
    ]);
    expect(registry.diagnostics()).toEqual([
      'Duplicate help id "tikranext.notes.panel.search" ignored',
    ]);
  });
});
