// The statistics and budget commands (host/commands/statistics_commands.h): the evaluation of
// one filter, computed whole by the core, and the budget status of a few projects.
import { invoke } from "./client";
import type {
  TimesheetActivityChoice,
  TimesheetFilter,
  TimesheetPeriod,
} from "./timesheet_api";

export type StatisticsPeriod = TimesheetPeriod | "quarter" | "year";

export type StatisticsFilter = Omit<TimesheetFilter, "period" | "search"> & {
  period: StatisticsPeriod;
};

export interface TopGroup {
  key: string; // an id, or "none"
  name: string;
  value: number; // ms or an amount
  share: number; // 0 … 1
}

export type BucketSize = "hour" | "day" | "week" | "month" | "year";

export interface TrendBucket {
  start: number;
  end: number;
  label: string;
  trackedMs: number;
  openMs: number;
  invoicedMs: number;
  revenue: number;
}

export interface Statistics {
  workspaceHasData: boolean;
  activityFilter: string;
  activityChoices: TimesheetActivityChoice[];
  figures: {
    trackedMs: number;
    openMs: number;
    notBillableMs: number;
    invoicedMs: number;
    openValue: number;
    invoicedNet: number;
    rowCount: number;
    invoiceCount: number;
  };
  projectsByTime: TopGroup[];
  projectsByOpenValue: TopGroup[];
  customersByTime: TopGroup[];
  activitiesByTime: TopGroup[];
  customersByRevenue: TopGroup[];
  warnings: {
    withoutRate: number;
    withoutCustomer: number;
    openBillable: number;
    openBillableValue: number;
  };
  bucketSize: BucketSize;
  trend: TrendBucket[];
}

export function statisticsView(filter: StatisticsFilter): Promise<Statistics> {
  return invoke<Statistics>("statistics_view", { filter });
}

export interface BudgetStatus {
  unit: "hours" | "money";
  period: "total" | "monthly";
  amount: number;
  consumed: number;
  remaining: number;
  ratio: number;
  pct: number;
  fillPct: number;
  status: "ok" | "warn" | "over";
  needsRate: boolean;
}

export async function projectsBudgetStatus(
  ids: string[],
): Promise<Map<string, BudgetStatus | null>> {
  const answer = await invoke<{
    statuses: { projectId: string; status: BudgetStatus | null }[];
  }>("projects_budget_status", { ids });
  return new Map(answer.statuses.map((each) => [each.projectId, each.status]));
}
