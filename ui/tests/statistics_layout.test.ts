// @vitest-environment node
import { beforeAll, describe, expect, it } from "vitest";
import type { Statistics, TrendBucket } from "../src/bridge/statistics_api";
import { setLanguageStorer, setLocale } from "../src/i18n";
import {
  barHeights,
  bucketTooltip,
  emptiness,
  initialStatisticsFilter,
  labelledBuckets,
  shownGroups,
} from "../src/statistics/statistics";

const HOUR = 3600000;

function bucket(
  trackedMs: number,
  revenue: number,
  label = "06/02",
): TrendBucket {
  return {
    start: 0,
    end: 1,
    label,
    trackedMs,
    openMs: trackedMs,
    invoicedMs: 0,
    revenue,
  };
}

beforeAll(async () => {
  setLanguageStorer(() => undefined);
  await setLocale("en");
});

describe("the statistics filter", () => {
  it("opens on this month, everything else open, without a search", () => {
    expect(
      initialStatisticsFilter(new Date(2026, 5, 15, 12).getTime()),
    ).toEqual({
      period: "month",
      from: "2026-06-01",
      to: "2026-06-15",
      project: "all",
      customer: "all",
      activity: "all",
      status: "all",
    });
  });
});

describe("empty texts", () => {
  const figures = (rowCount: number, invoiceCount: number) =>
    ({ rowCount, invoiceCount }) as Statistics["figures"];
  it.each([
    ["a workspace without data", false, figures(0, 0), "noWorkspaceData"],
    [
      "a period without rows or invoices",
      true,
      figures(0, 0),
      "noDataInPeriod",
    ],
    ["only invoices", true, figures(0, 1), null],
    ["only rows", true, figures(3, 0), null],
  ] as const)("%s: %s", (_, workspaceHasData, shown, expected) => {
    expect(emptiness({ workspaceHasData, figures: shown } as Statistics)).toBe(
      expected,
    );
  });
});

describe("top lists", () => {
  const groups = Array.from({ length: 7 }, (_, i) => ({
    key: `p${i}`,
    name: `P${i}`,
    value: 7 - i,
    share: (7 - i) / 28,
  }));
  it.each([
    [false, 5],
    [true, 7],
  ])("expanded %s shows %i groups", (expanded, count) => {
    expect(shownGroups(groups, expanded)).toHaveLength(count);
  });
});

describe("trend bars", () => {
  it.each([
    [
      "time, scaled to the largest",
      [bucket(2 * HOUR, 0), bucket(4 * HOUR, 10), bucket(HOUR, 0)],
      "time",
      [50, 100, 25],
    ],
    [
      "revenue, rounded halves up",
      [bucket(HOUR, 200), bucket(0, 1), bucket(0, 0)],
      "revenue",
      [100, 1, 0],
    ],
    ["nothing to scale", [bucket(0, 0), bucket(0, 0)], "revenue", [0, 0]],
    ["no buckets", [], "time", []],
  ] as const)("%s", (_, trend, metric, heights) => {
    expect(barHeights([...trend], metric)).toEqual(heights);
  });

  it.each([
    [0, 12, []],
    [5, 12, [0, 1, 2, 3, 4]],
    [24, 12, [0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22]],
    [30, 12, [0, 3, 6, 9, 12, 15, 18, 21, 24, 27]],
  ])("%i buckets with at most %i labels: %j", (count, most, expected) => {
    expect([...labelledBuckets(count, most)]).toEqual(expected);
  });

  it("hovers with the label, the hours and the revenue", () => {
    expect(bucketTooltip(bucket(5400000, 1234.5), "EUR")).toBe(
      "06/02 · 1.50 h · €1,234.50",
    );
  });
});
