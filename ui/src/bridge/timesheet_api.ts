// The timesheet's commands (host/commands/timesheet_commands.h): the entries of every project
// that pass the filter, read a window at a time, the selectable rows of a range, and the CSV
// export, which goes the way of every download.
import type { DownloadAnswer } from "./api";
import { invoke } from "./client";

export type TimesheetPeriod = "today" | "week" | "month" | "all" | "custom";
export type TimesheetStatus = "all" | "open" | "invoiced";

export interface TimesheetFilter {
  period: TimesheetPeriod;
  from: string; // "YYYY-MM-DD", for the custom period
  to: string;
  project: string; // "all" or an id
  customer: string; // "all", "none" or an id
  activity: string; // "all", "none" or an id
  status: TimesheetStatus;
  search: string;
}

export interface TimesheetRow {
  entryId: string;
  projectId: string;
  startTime: number;
  durationMs: number;
  note: string;
  billable: boolean;
  invoiced: boolean;
  invoiceId: string | null;
  projectName: string;
  customerId: string | null;
  customerName: string | null;
  activityId: string | null;
  activityName: string;
  activityArchived: boolean;
  activityBillable: boolean;
  activityHourlyRate: number | null;
  hourlyRate: number;
  estimatedNetValue: number;
  hasBillingSetup: boolean;
}

export interface TimesheetActivityChoice {
  id: string;
  name: string;
  projectName: string;
  shared: boolean;
  archived: boolean;
}

export interface RowWindow {
  offset: number;
  limit: number;
}

export interface TimesheetView {
  count: number;
  totalMs: number;
  selectable: number;
  activityFilter: string;
  activityChoices: TimesheetActivityChoice[];
  windows: { offset: number; rows: TimesheetRow[] }[];
}

export function timesheetView(
  filter: TimesheetFilter,
  windows: RowWindow[],
): Promise<TimesheetView> {
  return invoke<TimesheetView>("timesheet_view", { filter, windows });
}

// The selectable rows from one row to the other, or every selectable row without ids.
export function timesheetRange(
  filter: TimesheetFilter,
  ids?: { fromId: string; toId: string },
): Promise<{ rows: { id: string; projectId: string }[] }> {
  return invoke("timesheet_range", { filter, ...ids });
}

export function timesheetExportCsv(
  filter: TimesheetFilter,
): Promise<DownloadAnswer> {
  return invoke<DownloadAnswer>("timesheet_export_csv", { filter });
}
