// @vitest-environment node
import { describe, expect, it } from "vitest";
import { textUse } from "../src/components/text_limit";

describe("how much of its limit a text uses", () => {
  it.each<[string, string, number, number, number]>([
    ["an empty text", "", 5, 0, 0],
    ["a text that fits", "abc", 5, 3, 0],
    ["a text exactly at the limit", "abcde", 5, 5, 0],
    ["a text beyond the limit", "abcdefg", 5, 7, 2],
    ["white space around it, which is not stored", "  abcde \n", 5, 5, 0],
    // The core counts UTF-16 units, as String length does: an emoji takes two.
    ["a character outside the BMP", "ab😀", 3, 4, 1],
  ])("%s", (_, text, max, count, excess) => {
    expect(textUse(text, max)).toEqual({ count, max, excess });
  });
});
