import { describe, expect, it } from "vitest";
import {
  covers,
  nextRequest,
  rowsInBand,
  scrollToReveal,
  steppedRow,
  type Span,
  type WindowRequest,
} from "../src/shell/row_window";

const span = (from: number, to: number): Span => ({ from, to });

describe("the rows in the band", () => {
  // Rows of 50 px, 4 rows of overscan.
  it.each<[string, number, number, number, Span]>([
    ["the top of a long list", 0, 300, 1000, span(0, 10)],
    ["far down, rows cut at both edges", 10025, 10310, 1000, span(196, 211)],
    ["a list shorter than the screen", 0, 800, 3, span(0, 3)],
    ["an empty list", 0, 800, 0, span(0, 0)],
    ["scrolled past the end of a shrunk list", 5000, 5400, 20, span(20, 20)],
    ["the band starts above the list", -200, 120, 1000, span(0, 7)],
  ])("%s", (_name, top, bottom, count, expected) => {
    expect(rowsInBand({ top, bottom }, 50, count, 4)).toEqual(expected);
  });
});

describe("what to ask for next", () => {
  const current = { list: "p1", version: 2 };
  const request = (
    list: string,
    version: number,
    from: number,
    to: number,
  ): WindowRequest => ({ list, version, spans: [span(from, to)] });

  it.each<
    [string, Span, WindowRequest | null, WindowRequest | null, Span | null]
  >([
    [
      "nothing loaded: whole blocks around the need",
      span(0, 12),
      null,
      null,
      span(0, 50),
    ],
    [
      "loaded and current: nothing",
      span(10, 40),
      request("p1", 2, 0, 50),
      null,
      null,
    ],
    [
      "on its way: nothing",
      span(60, 90),
      request("p1", 2, 0, 50),
      request("p1", 2, 50, 100),
      null,
    ],
    [
      "scrolled beyond what is loaded",
      span(45, 70),
      request("p1", 2, 0, 50),
      null,
      span(0, 100),
    ],
    [
      "far down",
      span(1990, 2030),
      request("p1", 2, 0, 50),
      null,
      span(1950, 2050),
    ],
    [
      "a change made what is loaded old",
      span(10, 40),
      request("p1", 1, 0, 50),
      null,
      span(0, 50),
    ],
    [
      "an older version on its way does not count",
      span(10, 40),
      request("p1", 1, 0, 50),
      request("p1", 1, 0, 50),
      span(0, 50),
    ],
    [
      "another list is loaded",
      span(0, 12),
      request("p0", 2, 0, 50),
      null,
      span(0, 50),
    ],
    [
      "an empty list needs no rows once loaded",
      span(0, 0),
      request("p1", 2, 0, 50),
      null,
      null,
    ],
    [
      "an empty need still asks a first block",
      span(0, 0),
      null,
      null,
      span(0, 50),
    ],
  ])("%s", (_name, needed, loaded, pending, expected) => {
    expect(nextRequest([needed], current, loaded, pending, 50)).toEqual(
      expected && [expected],
    );
  });

  // Two columns: the first half of the list beside the second.
  it.each<[string, Span[], Span[] | null, Span[] | null]>([
    [
      "both columns far apart: a block for each",
      [span(10, 30), span(510, 530)],
      null,
      [span(0, 50), span(500, 550)],
    ],
    [
      "columns that meet in one block: asked once",
      [span(0, 12), span(12, 24)],
      null,
      [span(0, 50)],
    ],
    [
      "the second column scrolled past what is loaded",
      [span(20, 45), span(520, 560)],
      [span(0, 50), span(500, 550)],
      [span(0, 50), span(500, 600)],
    ],
    [
      "both held: nothing",
      [span(20, 45), span(520, 545)],
      [span(0, 50), span(500, 550)],
      null,
    ],
  ])("%s", (_name, needed, loaded, expected) => {
    const held = loaded && { ...current, spans: loaded };
    expect(nextRequest(needed, current, held, null, 50)).toEqual(expected);
  });

  it("covers", () => {
    expect(covers(span(0, 50), span(0, 50))).toBe(true);
    expect(covers(span(0, 50), span(10, 51))).toBe(false);
    expect(covers(null, span(0, 0))).toBe(false);
  });
});

describe("scrolling a row into view", () => {
  // Rows of 40 px; the band shows 400…800.
  it.each<[string, number, number]>([
    ["a row on screen stays", 12, 0],
    ["a row above comes to the top", 3, 120 - 400],
    ["a row just below comes to the bottom", 20, 840 - 800],
    ["a row ending where the band ends stays", 19, 0],
    ["a row far below", 100, 4040 - 800],
  ])("%s", (_name, index, expected) => {
    expect(scrollToReveal(index, 40, { top: 400, bottom: 800 })).toBe(expected);
  });

  it("a row taller than the band shows its top", () => {
    expect(scrollToReveal(5, 500, { top: 0, bottom: 300 })).toBe(2500);
  });
});

describe("keys that move between rows", () => {
  it.each<[string, number, number | null]>([
    ["ArrowDown", 4, 5],
    ["ArrowUp", 4, 3],
    ["ArrowUp", 0, 0],
    ["ArrowDown", 99, 99],
    ["PageDown", 4, 13],
    ["PageUp", 4, 0],
    ["Home", 57, 0],
    ["End", 3, 99],
    ["Enter", 3, null],
    ["toString", 3, null],
  ])("%s from row %i", (key, index, expected) => {
    // 100 rows, ten on screen: a page moves nine, keeping one row in sight.
    expect(steppedRow(key, index, 100, 10)).toBe(expected);
  });

  it("no row to move to in an empty list", () => {
    expect(steppedRow("End", 0, 0, 10)).toBeNull();
  });
});
