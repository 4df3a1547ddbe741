// The timesheet dialog's decisions, kept apart from the component: its filter when it opens,
// the batch bar's fields and the patch they make, which rows of the long list to ask the host
// for, and when the list splits into two columns.
import type { TimesheetFilter } from "../bridge/timesheet_api";
import type { EntriesPatch } from "../bridge/tracking_api";
import { formatIsoDate } from "../i18n/format";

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

export interface Slice {
  from: number;
  to: number; // exclusive
}

// The lines of the list that the scrolled box shows, with `spare` lines either side so a short
// scroll finds them built.
export function visibleLines(
  scrollTop: number,
  height: number,
  lineHeight: number,
  lines: number,
  spare: number,
): Slice {
  const first = Math.floor(Math.max(0, scrollTop) / lineHeight);
  const shown = Math.ceil(Math.max(height, lineHeight) / lineHeight) + 1;
  return {
    from: Math.max(0, first - spare),
    to: Math.min(lines, first + shown + spare),
  };
}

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

// The rows each column holds, as slices of the whole list.
export function columnSlices(rows: number, columns: 1 | 2): Slice[] {
  if (columns === 1) return [{ from: 0, to: rows }];
  const half = Math.ceil(rows / 2);
  return [
    { from: 0, to: half },
    { from: half, to: rows },
  ];
}
