// The timesheet dialog's decisions, kept apart from the components: its filter when it opens,
// the batch bar's fields and the patch they make, when the list splits into two columns and
// which rows of the whole list each column needs, and a row as the entry editors read it.
import type { TimesheetFilter, TimesheetRow } from "../bridge/timesheet_api";
import type { EntriesPatch, EntryRow } from "../bridge/tracking_api";
import { formatIsoDate } from "../i18n/format";
import type { Span } from "../shell/row_window";

// Every time the dialog opens: this month, everything else open; a custom period starts as
// the first of the month up to today.
export function initialFilter(now: number): TimesheetFilter {
  const today = formatIsoDate(now);
  return {
    period: "month",
    from: `${today.slice(0, 8)}01`,
    to: today,
    project: "all",
    customer: "all",
    activity: "all",
    status: "all",
    search: "",
  };
}

// ---- batch bar -----------------------------------------------------------------------------

export interface BatchFields {
  project: string; // "" = unchanged
  activity: string; // "" = unchanged, "none" = no activity, else an id
  billable: "" | "yes" | "no";
}

export const emptyBatch: BatchFields = {
  project: "",
  activity: "",
  billable: "",
};

// The patch the fields ask for, or null when they ask for nothing. "no" is false, not a
// non-empty (and so truthy) text.
export function batchPatch(fields: BatchFields): EntriesPatch | null {
  const patch: EntriesPatch = {};
  if (fields.project) patch.projectId = fields.project;
  if (fields.activity)
    patch.activityId = fields.activity === "none" ? null : fields.activity;
  if (fields.billable === "yes") patch.billable = true;
  else if (fields.billable === "no") patch.billable = false;
  return Object.keys(patch).length > 0 ? patch : null;
}

export function applyEnabled(selected: number, fields: BatchFields): boolean {
  return selected > 0 && batchPatch(fields) !== null;
}

export interface ActivityLike {
  id: string;
  projectId: string | null;
  archived: boolean;
}

// The bar's activity choices: under the global scope the shared active activities, otherwise
// the active activities of the project chosen in the bar (none without one).
export function batchActivities<A extends ActivityLike>(
  scope: "project" | "global" | "mixed",
  activities: readonly A[],
  project: string,
): A[] {
  const active = activities.filter((activity) => !activity.archived);
  if (scope === "global")
    return active.filter((activity) => activity.projectId === null);
  if (!project) return [];
  return active.filter((activity) => activity.projectId === project);
}

// A chosen activity that the bar no longer offers is reset.
export function keptActivity(
  activity: string,
  offered: readonly { id: string }[],
): string {
  if (activity === "" || activity === "none") return activity;
  return offered.some((each) => each.id === activity) ? activity : "";
}

// ---- the long list -------------------------------------------------------------------------

export const TWO_COLUMN_HALF_PX = 620;
export const TWO_COLUMN_GAP_PX = 16;

// Two side-by-side halves (the first one rounded up) with the setting, room for both and more
// than one row.
export function columnsFor(
  setting: boolean,
  width: number,
  rows: number,
): 1 | 2 {
  const wide = width >= 2 * TWO_COLUMN_HALF_PX + TWO_COLUMN_GAP_PX;
  return setting && wide && rows > 1 ? 2 : 1;
}

// The rows each column holds, as spans of the whole list.
export function columnSlices(rows: number, columns: 1 | 2): Span[] {
  if (columns === 1) return [{ from: 0, to: rows }];
  const half = Math.ceil(rows / 2);
  return [
    { from: 0, to: half },
    { from: half, to: rows },
  ];
}

// The rows of the whole list that the columns need, from the rows each column shows of its own.
export function neededRows(
  columns: readonly Span[],
  shown: readonly Span[],
): Span[] {
  return columns.map((column, i) => {
    const seen = shown[i] ?? { from: 0, to: 0 };
    const from = Math.min(column.to, column.from + seen.from);
    return {
      from,
      to: Math.min(column.to, Math.max(from, column.from + seen.to)),
    };
  });
}

// Two filters that read the same rows give the same key.
export function filterKey(filter: TimesheetFilter): string {
  return JSON.stringify(filter);
}

// A timesheet row as the entry editors read an entry of the entries list.
export function entryRowOf(row: TimesheetRow): EntryRow {
  return {
    id: row.entryId,
    startTime: row.startTime,
    durationMs: row.durationMs,
    note: row.note,
    sameAsPrevious: false,
    billable: row.billable,
    invoiced: row.invoiced,
    invoiceId: row.invoiceId,
    activityId: row.activityId,
    activityName: row.activityId ? row.activityName : null,
    activityArchived: row.activityArchived,
    managed: false,
  };
}
