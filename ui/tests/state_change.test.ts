import { describe, expect, it } from "vitest";
import {
  changeOf,
  concerns,
  type Change,
  type Interest,
} from "../src/state/state_change";

// A view that shows every entry, the timer's project p1 and no activity.
const interest: Interest = {
  entries: "all",
  projects: ["p1"],
  activities: [],
};

describe("whether a change concerns a view", () => {
  it.each<[string, Change, boolean]>([
    ["anything may have changed", { changed: [] }, true],
    ["a member the view does not read", { changed: ["customers"] }, false],
    ["any record of a member it reads whole", { changed: ["entries"] }, true],
    [
      "named records of a member it reads whole",
      { changed: ["entries"], ids: { entries: ["e9"] } },
      true,
    ],
    ["any record where it reads one", { changed: ["projects"] }, true],
    [
      "the very record it reads",
      { changed: ["projects"], ids: { projects: ["p2", "p1"] } },
      true,
    ],
    [
      "other records only",
      { changed: ["projects"], ids: { projects: ["p2"] } },
      false,
    ],
    ["a member it reads none of", { changed: ["activities"] }, false],
    [
      "ids of a member that is not among those changed are no reason",
      { changed: ["customers"], ids: { projects: ["p1"] } },
      false,
    ],
    [
      "a member named like an object's own",
      { changed: ["constructor"] },
      false,
    ],
    [
      "one of several members",
      { changed: ["customers", "projects"], ids: { projects: ["p1"] } },
      true,
    ],
  ])("%s", (_name, change, expected) => {
    expect(concerns(change, interest)).toBe(expected);
  });
});

describe("reading an event's payload", () => {
  it.each<[string, unknown, Change]>([
    [
      "members and ids",
      {
        workspaceId: "w",
        revision: 4,
        changed: ["entries"],
        ids: { entries: ["e1"] },
        persistFailed: false,
      },
      { changed: ["entries"], ids: { entries: ["e1"] } },
    ],
    [
      "without ids",
      { changed: ["settings"], persistFailed: false },
      { changed: ["settings"] },
    ],
    ["no payload: anything", undefined, { changed: [] }],
    ["a broken member list: anything", { changed: "entries" }, { changed: [] }],
    [
      "a broken id list counts as any record",
      { changed: ["entries"], ids: { entries: "e1", projects: ["p1"] } },
      { changed: ["entries"], ids: { projects: ["p1"] } },
    ],
  ])("%s", (_name, payload, expected) => {
    expect(changeOf(payload)).toEqual(expected);
  });
});
