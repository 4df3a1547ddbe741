// @vitest-environment node
import { describe, expect, it } from "vitest";
import { afterCrash, withoutAfterCrash } from "../src/startup/after_crash";

describe("the mark of a reload after a crash", () => {
  it.each([
    ["?after-crash=reloaded", "reloaded"],
    ["?after-crash=repeated", "repeated"],
    ["?x=1&after-crash=repeated", "repeated"],
    ["?after-crash=other", null],
    ["?after-crash=", null],
    ["", null],
  ] as const)("%j reads as %j", (search, expected) => {
    expect(afterCrash(search)).toBe(expected);
  });

  it.each([
    [
      "app://tikranext/index.html?after-crash=reloaded",
      "app://tikranext/index.html",
    ],
    [
      "app://tikranext/index.html?x=1&after-crash=repeated#top",
      "app://tikranext/index.html?x=1#top",
    ],
    ["http://127.0.0.1:4000/", "http://127.0.0.1:4000/"],
  ])("%s loses the mark: %s", (href, expected) => {
    expect(withoutAfterCrash(href)).toBe(expected);
  });
});
