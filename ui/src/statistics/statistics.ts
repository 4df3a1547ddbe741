// The statistics modal's decisions, kept apart from the components: its filter when it opens,
// what the empty texts say, how many groups a top list shows, and the trend chart's bars,
// axis labels and hover text. Every figure comes from the core; this only lays them out.
import type {
  Statistics,
  StatisticsFilter,
  StatisticsPeriod,
  TopGroup,
  TrendBucket,
} from "../bridge/statistics_api";
import { t } from "../i18n";
import { formatHours, formatMoney } from "../i18n/format";
import { initialFilter } from "../tracking/timesheet";

export const PERIODS: readonly StatisticsPeriod[] = [
  "today",
  "week",
  "month",
  "quarter",
  "year",
  "all",
  "custom",
];

// As the timesheet's: this month, everything else open, custom days from the first of the
// month to today.
export function initialStatisticsFilter(now: number): StatisticsFilter {
  const { search: _, ...filter } = initialFilter(now);
  return filter;
}

export type Emptiness = "noWorkspaceData" | "noDataInPeriod" | null;

export function emptiness(statistics: Statistics): Emptiness {
  if (!statistics.workspaceHasData) return "noWorkspaceData";
  const { rowCount, invoiceCount } = statistics.figures;
  return rowCount === 0 && invoiceCount === 0 ? "noDataInPeriod" : null;
}

export const TOP_ROWS = 5;

export function shownGroups(
  groups: readonly TopGroup[],
  expanded: boolean,
): readonly TopGroup[] {
  return expanded ? groups : groups.slice(0, TOP_ROWS);
}

export type Metric = "time" | "revenue";

export function metricValue(bucket: TrendBucket, metric: Metric): number {
  return metric === "time" ? bucket.trackedMs : bucket.revenue;
}

// Each bar's height in percent of the largest value of the metric (all 0 when that is 0).
export function barHeights(
  trend: readonly TrendBucket[],
  metric: Metric,
): number[] {
  const values = trend.map((bucket) => metricValue(bucket, metric));
  const max = Math.max(0, ...values);
  return values.map((value) => (max > 0 ? Math.round((value / max) * 100) : 0));
}

// Which buckets carry an axis label: every n-th, so that at most `most` labels fit; the
// first always does.
export function labelledBuckets(count: number, most = 12): Set<number> {
  const step = Math.max(1, Math.ceil(count / most));
  const labelled = new Set<number>();
  for (let i = 0; i < count; i += step) labelled.add(i);
  return labelled;
}

// The label, the tracked hours with two decimals and "h", and the revenue, joined by " · ".
export function bucketTooltip(bucket: TrendBucket, currency: string): string {
  return [
    bucket.label,
    `${formatHours(bucket.trackedMs)} ${t("common.hourShort")}`,
    formatMoney(bucket.revenue, currency),
  ].join(" · ");
}

// A metric's value as the axis and the lists show it.
export function metricText(
  value: number,
  metric: Metric,
  currency: string,
): string {
  return metric === "time"
    ? `${formatHours(value)} ${t("common.hourShort")}`
    : formatMoney(value, currency);
}

export function shareText(share: number): string {
  return `${Math.round(share * 100)}%`;
}
