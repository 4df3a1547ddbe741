// The typed calendar commands: one answer per visible range (days with their clock, pieces of
// entries in lanes and of blocked occurrences, totals), the year's day sums, and the entry
// operations the calendar offers besides the form's. Refusals reject with the core's error value.
import { invoke } from "../bridge/client";
import type { Notice } from "../bridge/masterdata_api";
import type { Entry, Occurrence } from "../bridge/tracking_api";
import type { Clock } from "./geometry";

export interface CalendarFilters {
  customerId: string; // "all", "none" or an id
  projectId: string; // "all" or an id
}

export interface PieceRow {
  item: number;
  top: number;
  bottom: number;
  before: boolean;
  after: boolean;
}

export interface EntryPiece extends PieceRow {
  lane: number;
  lanes: number;
}

export interface CalendarDayRow {
  date: string;
  start: number;
  end: number;
  clock: Clock;
  totalMs: number;
  entries: EntryPiece[];
  blocked: PieceRow[];
}

export interface CalendarEntryRow {
  id: string | null; // null for the running timer
  live: boolean;
  projectId: string;
  activityId: string | null;
  activityName: string | null;
  startTime: number;
  durationMs: number;
  note: string;
  billable: boolean;
  invoiced: boolean;
  managed: boolean;
}

export interface CalendarRange {
  days: CalendarDayRow[];
  entries: CalendarEntryRow[];
  occurrences: Occurrence[];
  totalMs: number;
}

export interface YearDayRow {
  date: string;
  totalMs: number;
  projects: { projectId: string; ms: number }[];
}

export function calendarRange(
  from: string,
  days: number,
  filters: CalendarFilters,
): Promise<CalendarRange> {
  return invoke("calendar_range", { from, days, ...filters });
}

export function calendarYear(
  year: number,
  filters: CalendarFilters,
): Promise<{ days: YearDayRow[]; totalMs: number }> {
  return invoke("calendar_year", { year, ...filters });
}

export function calendarLocate(
  entryIds: string[],
): Promise<{ startTime: number | null }> {
  return invoke("calendar_locate", { entryIds });
}

type EntryAnswer = Promise<{ entry: Entry; notice: Notice }>;

export function entryDraw(
  projectId: string,
  startTime: number,
  durationMs: number,
): EntryAnswer {
  return invoke("entry_draw", { projectId, startTime, durationMs });
}

export type CopyPlace = "next" | "previousDay" | "nextDay";

export function entryDuplicate(entryId: string, place: CopyPlace): EntryAnswer {
  return invoke("entry_duplicate", { entryId, place });
}

export function entryChangeProject(
  entryId: string,
  projectId: string,
): EntryAnswer {
  return invoke("entry_change_project", { entryId, projectId });
}

export interface FitCounts {
  shortened: number;
  split: number;
  removed: number;
  locked: number;
}

export function entryFitPlan(
  entryId: string,
  otherIds: string[],
): Promise<FitCounts> {
  return invoke("entry_fit_plan", { entryId, otherIds });
}

export function entryFit(
  entryId: string,
  otherIds: string[],
): Promise<{
  updated: string[];
  created: string[];
  removed: string[];
  locked: string[];
  notice: Notice;
}> {
  return invoke("entry_fit", { entryId, otherIds });
}
