// @vitest-environment node
import { describe, expect, it } from "vitest";
import { Draft, changedMembers } from "../src/settings/draft.svelte";

const stored = {
  clock: true,
  style: "analog",
  liveHelp: { enabled: true, delayMs: 450 },
};

describe("changedMembers", () => {
  it.each([
    [{ ...stored }, {}],
    [{ ...stored, liveHelp: { enabled: true, delayMs: 450 } }, {}],
    [{ ...stored, clock: false }, { clock: false }],
    [
      { ...stored, liveHelp: { enabled: false, delayMs: 450 } },
      { liveHelp: { enabled: false, delayMs: 450 } },
    ],
  ])("of %j is %j", (edited, expected) => {
    expect(changedMembers(stored, edited)).toEqual(expected);
  });
});

describe("Draft", () => {
  it("is dirty while an edit differs from the stored value and clean when it is undone", () => {
    const draft = new Draft(stored);
    expect(draft.dirty).toBe(false);
    draft.edited.style = "digital";
    expect(draft.changes).toEqual({ style: "digital" });
    expect(draft.dirty).toBe(true);
    draft.edited.style = "analog";
    expect(draft.dirty).toBe(false);
  });

  it("never changes the stored values it was given", () => {
    const given = structuredClone(stored);
    const draft = new Draft(given);
    draft.edited.liveHelp.enabled = false;
    expect(given).toEqual(stored);
    expect(draft.stored.liveHelp.enabled).toBe(true);
  });

  it("takes new stored values for untouched members and keeps the user's edits", () => {
    const draft = new Draft(stored);
    draft.edited.clock = false;
    draft.rebase({ ...stored, style: "digital", clock: true });
    expect(draft.edited).toEqual({ ...stored, style: "digital", clock: false });
    expect(draft.changes).toEqual({ clock: false });
  });

  it("is clean after a save stored exactly the edits", () => {
    const draft = new Draft(stored);
    draft.edited.clock = false;
    draft.rebase({ ...stored, clock: false });
    expect(draft.dirty).toBe(false);
  });

  it("returns to the stored values on discard", () => {
    const draft = new Draft(stored);
    draft.edited.liveHelp.delayMs = 0;
    draft.discard();
    expect(draft.edited).toEqual(stored);
    expect(draft.dirty).toBe(false);
  });
});
