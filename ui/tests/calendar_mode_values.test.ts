// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import {
  SYNC_LABEL_LIMIT,
  cleanFilters,
  cleanItems,
  cleanMenuItems,
  cleanSyncState,
  cleanToolbarActions,
} from "../src/calendar/mode_values";

const { modeItems, registerCalendarMode, calendarModes, storedMode } =
  await import("../src/calendar/calendar_extensions.svelte");

describe("values of plugin calendar modes", () => {
  it.each<[string, unknown, unknown[]]>([
    [
      "a full item keeps its members",
      {
        id: 7,
        start: 0,
        end: 60,
        title: "Call",
        subtitle: "Acme",
        allDay: false,
        readOnly: true,
        hue: 20,
        state: "conflict",
        icon: "ph-bold ph-phone",
      },
      [
        {
          id: 7,
          start: 0,
          end: 60,
          title: "Call",
          subtitle: "Acme",
          allDay: false,
          readOnly: true,
          hue: 20,
          state: "conflict",
          icon: "ph-bold ph-phone",
        },
      ],
    ],
    [
      "wrong optional members are left out",
      {
        id: "a",
        start: 0,
        end: 1,
        title: 5,
        hue: "red",
        state: "late",
        icon: "fa fa-x",
        allDay: "yes",
      },
      [{ id: "a", start: 0, end: 1 }],
    ],
    ["an end not after the start", { id: "a", start: 5, end: 5 }, []],
    ["a start that is no number", { id: "a", start: "9", end: 10 }, []],
    ["an endless end", { id: "a", start: 0, end: Infinity }, []],
    ["no id", { start: 0, end: 1 }, []],
    ["an id that is an object", { id: {}, start: 0, end: 1 }, []],
    ["no record at all", "item", []],
  ])("item: %s", (_name, value, expected) => {
    expect(cleanItems([value])).toEqual(expected);
  });

  it("reads anything but a list as no items", () => {
    expect(cleanItems({ id: 1, start: 0, end: 1 })).toEqual([]);
    expect(cleanItems(null)).toEqual([]);
  });

  it("keeps menu items and filters with an id and a label; filters are visible by default", () => {
    expect(
      cleanMenuItems([
        { id: "open", label: "Open", danger: true, icon: "ph ph-eye" },
        { id: "", label: "Nameless" },
        { id: "x" },
      ]),
    ).toEqual([{ id: "open", label: "Open", danger: true, icon: "ph ph-eye" }]);
    expect(
      cleanFilters([
        { id: "work", label: "Work", hue: 120 },
        { id: "home", label: "Home", visible: false, hue: "blue" },
        { label: "No id" },
      ]),
    ).toEqual([
      { id: "work", label: "Work", hue: 120, visible: true },
      { id: "home", label: "Home", visible: false },
    ]);
  });

  it.each<[string, unknown, unknown[]]>([
    [
      "an action that asks first",
      {
        id: "clear",
        label: "Clear",
        confirm: {
          title: "Clear?",
          message: "All goes.",
          confirmLabel: "Clear",
          tone: "danger",
        },
      },
      [
        {
          id: "clear",
          label: "Clear",
          confirm: {
            title: "Clear?",
            message: "All goes.",
            confirmLabel: "Clear",
            tone: "danger",
          },
        },
      ],
    ],
    [
      "an unknown tone is the default one",
      {
        id: "a",
        label: "A",
        confirm: { title: "", message: "", confirmLabel: "Go", tone: "loud" },
      },
      [
        {
          id: "a",
          label: "A",
          confirm: {
            title: "",
            message: "",
            confirmLabel: "Go",
            tone: "default",
          },
        },
      ],
    ],
    [
      "an action whose question is broken is dropped, never run unasked",
      { id: "a", label: "A", confirm: { title: "Sure?" } },
      [],
    ],
    [
      "wrong optional members are left out",
      { id: "a", label: "A", iconOnly: 1, disabled: true, testid: 3 },
      [{ id: "a", label: "A", disabled: true }],
    ],
  ])("toolbar action: %s", (_name, value, expected) => {
    expect(cleanToolbarActions([value])).toEqual(expected);
  });

  it.each<[unknown, unknown]>([
    [
      { status: "syncing", label: "Busy" },
      { status: "syncing", label: "Busy" },
    ],
    [{ status: "error" }, { status: "error", label: "" }],
    [
      { status: "pending", label: "x".repeat(SYNC_LABEL_LIMIT + 5) },
      { status: "pending", label: "x".repeat(SYNC_LABEL_LIMIT) },
    ],
    [{ status: "done", label: "?" }, null],
    ["idle", null],
  ])("sync state %j", (value, expected) => {
    expect(cleanSyncState(value)).toEqual(expected);
  });
});

describe("the registry of calendar modes", () => {
  it("remembers a mode only while it is registered, and cleans what it hands back", async () => {
    const mode = {
      key: "demo:meetings",
      label: () => "Meetings",
      items: async () => [
        { id: 1, start: 10, end: 20 },
        { id: 2, start: 30, end: 20 },
      ],
    };
    const unregister = registerCalendarMode(mode);
    expect(storedMode("demo:meetings", calendarModes())).toBe("demo:meetings");
    expect(storedMode("gone:mode", calendarModes())).toBe("tracking");
    expect(storedMode(null, calendarModes())).toBe("tracking");
    expect(await modeItems(mode, 0, 100)).toEqual([
      { id: 1, start: 10, end: 20 },
    ]);
    unregister();
    expect(storedMode("demo:meetings", calendarModes())).toBe("tracking");
  });
});
