// The typed tracking commands: the running timer, time entries, the entries view of a project
// and blocked areas. Changes answer the changed record and the notice the main view shows;
// refusals reject with the core's error value ({error: "errors.*", params, message}).
import { invoke } from "./client";
import type { Notice } from "./masterdata_api";

export interface Timer {
  projectId: string;
  activityId: string | null;
  startedAt: number;
  note: string;
  billable: boolean;
}

export interface TimerInfo extends Timer {
  projectName: string;
  activityName: string | null;
}

export interface Entry {
  id: string;
  projectId: string;
  activityId: string | null;
  startTime: number;
  durationMs: number;
  note: string;
  billable: boolean;
  createdAt: number;
  updatedAt: number | null;
  invoiced: boolean;
  invoiceId: string | null;
  externalLock?: boolean;
  managed?: boolean;
  managedGroup?: string | null;
}

export interface EntryChanges {
  projectId?: string;
  activityId?: string | null;
  startTime?: number;
  durationMs?: number;
  note?: string;
  billable?: boolean;
}

export interface NewEntry {
  projectId: string;
  activityId?: string;
  startTime: number;
  durationMs: number;
  note?: string;
  billable?: boolean;
}

export type Period = "all" | "today" | "week" | "month";

export interface TrackingQuery {
  projectId?: string;
  period: Period;
  // "all", "none" or an activity id.
  activityFilter: string;
  onlyOpen: boolean;
}

// The rows [from, to) of the list; which of `selectedIds` are still selectable rows of it, and
// where the row `anchorId` stands.
export interface TrackingWindow {
  from: number;
  to: number;
  selectedIds?: string[];
  anchorId?: string;
}

export interface EntryRow {
  id: string;
  startTime: number;
  durationMs: number;
  note: string;
  sameAsPrevious: boolean;
  billable: boolean;
  invoiced: boolean;
  invoiceId: string | null;
  activityId: string | null;
  activityName: string | null;
  activityArchived: boolean;
  managed: boolean;
}

export interface ViewTimer {
  startedAt: number;
  note: string;
  activityId: string | null;
  activityName: string | null;
  billable: boolean;
  onProject: boolean;
  inFilter: boolean;
}

export interface ActivityOption {
  id: string;
  name: string;
  archived: boolean;
}

export interface TrackingView {
  projectId: string | null;
  projectName: string | null;
  // `rows` are the list's rows from `from` on; the whole list has `count` rows.
  from: number;
  count: number;
  rows: EntryRow[];
  selectedIds: string[];
  anchorIndex: number | null;
  timer: ViewTimer | null;
  activityFilter: string;
  activityOptions: ActivityOption[];
  sums: { filteredMs: number; projectTotalMs: number };
  empty: null | "project" | "onlyOpen" | "period";
  filtersSet: boolean;
}

export interface Repeat {
  freq: "daily" | "weekdays" | "weekly";
  weekdays: number[];
  until: string | null;
}

export interface BlockedArea {
  id: string;
  startTime: number;
  durationMs: number;
  label: string;
  locked: boolean;
  repeat: Repeat | null;
  exceptions: string[];
}

export interface BlockedAreaFields {
  startTime: number;
  durationMs: number;
  label?: string;
  locked?: boolean;
  repeat?: Repeat | null;
}

export interface Occurrence {
  areaId: string;
  date: string;
  start: number;
  end: number;
  locked: boolean;
  label: string;
  series: boolean;
}

export interface OccurrenceTime {
  startTime: number;
  durationMs: number;
}

type WithNotice<Name extends string, T> = { [K in Name]: T } & {
  notice: Notice;
};

// ---- timer ----------------------------------------------------------------------------------

export function timerGet(): Promise<{ timer: TimerInfo | null }> {
  return invoke("timer_get");
}

export function timerStart(
  request: { note?: string; activityId?: string; billable?: boolean } = {},
): Promise<WithNotice<"timer", TimerInfo>> {
  return invoke("timer_start", { ...request });
}

export function timerStop(
  stoppedAt?: number,
): Promise<WithNotice<"entry", Entry>> {
  return invoke("timer_stop", stoppedAt === undefined ? {} : { stoppedAt });
}

// One step: the entry ends at the gap start and a new timer with the same settings starts now.
export function timerSubtractBreak(
  gapStartedAt: number,
): Promise<{ entry: Entry; timer: Timer; notice: Notice }> {
  return invoke("timer_subtract_break", { gapStartedAt });
}

export function timerRestartEntry(
  entryId: string,
): Promise<WithNotice<"timer", TimerInfo>> {
  return invoke("timer_restart_entry", { entryId });
}

export function timerEnforce(): Promise<{
  stopped: Entry | null;
  notice: Notice | null;
}> {
  return invoke("timer_enforce");
}

// ---- entries --------------------------------------------------------------------------------

export function entryAdd(entry: NewEntry): Promise<WithNotice<"entry", Entry>> {
  return invoke("entry_add", { ...entry });
}

export function entryUpdate(
  entryId: string,
  changes: EntryChanges,
): Promise<WithNotice<"entry", Entry>> {
  return invoke("entry_update", { entryId, changes });
}

export function entryDelete(
  entryId: string,
): Promise<WithNotice<"entry", Entry>> {
  return invoke("entry_delete", { entryId });
}

export function entriesDelete(
  entryIds: string[],
): Promise<{ deleted: string[]; skipped: number; notice: Notice }> {
  return invoke("entries_delete", { entryIds });
}

// Only the named fields change; activityId null means no activity. A patch that names nothing
// answers without a notice.
export interface EntriesPatch {
  projectId?: string;
  activityId?: string | null;
  billable?: boolean;
}

export function entriesUpdate(
  entryIds: string[],
  patch: EntriesPatch,
): Promise<{ updated: string[]; skipped: number; notice: Notice | null }> {
  return invoke("entries_update", { entryIds, patch });
}

export function entryClearOrphanFlag(
  entryId: string,
): Promise<WithNotice<"entry", Entry>> {
  return invoke("entry_clear_orphan_flag", { entryId });
}

export function trackingView(
  query: TrackingQuery,
  window: TrackingWindow,
): Promise<TrackingView> {
  return invoke("tracking_view", { ...query, ...window });
}

// ---- blocked areas --------------------------------------------------------------------------

export function blockedAreasList(
  from: number,
  to: number,
): Promise<{ occurrences: Occurrence[]; areas: BlockedArea[] }> {
  return invoke("blocked_areas_list", { from, to });
}

export function blockedAreaAdd(
  area: BlockedAreaFields,
): Promise<WithNotice<"area", BlockedArea>> {
  return invoke("blocked_area_add", { area: { ...area } });
}

export function blockedAreaUpdate(
  id: string,
  changes: Partial<BlockedAreaFields>,
): Promise<WithNotice<"area", BlockedArea>> {
  return invoke("blocked_area_update", { id, changes: { ...changes } });
}

export function blockedAreaLock(
  id: string,
  locked: boolean,
): Promise<WithNotice<"area", BlockedArea>> {
  return invoke("blocked_area_lock", { id, locked });
}

export function blockedAreaDelete(id: string): Promise<{ notice: Notice }> {
  return invoke("blocked_area_delete", { id });
}

export function blockedOccurrenceChange(
  id: string,
  date: string,
  time: OccurrenceTime,
): Promise<WithNotice<"area", BlockedArea>> {
  return invoke("blocked_occurrence_change", { id, date, ...time });
}

export function blockedOccurrenceDelete(
  id: string,
  date: string,
): Promise<{ notice: Notice }> {
  return invoke("blocked_occurrence_delete", { id, date });
}

export function blockedSeriesMove(
  id: string,
  date: string,
  time: OccurrenceTime,
): Promise<WithNotice<"area", BlockedArea>> {
  return invoke("blocked_series_move", { id, date, ...time });
}
