// The edit dialog's fields for one entry and the changes they make: only what the user changed
// is read and sent, so an unchanged time is not checked against blocked areas again and an
// unchanged duration stays as stored to the millisecond.
import type { EntryChanges, EntryRow } from "../bridge/tracking_api";
import { joinLocal } from "../blocked/area_form";
import { formatClockTime, formatIsoDate } from "../i18n/format";
import {
  formatDurationInput,
  readEntryDuration,
  type DurationReading,
} from "./duration_input";

export interface EntryForm {
  date: string;
  time: string;
  duration: string;
  note: string;
  activityId: string; // "" = none
  billable: boolean;
}

export function formFromRow(row: EntryRow): EntryForm {
  return {
    date: formatIsoDate(row.startTime),
    time: formatClockTime(row.startTime),
    duration: formatDurationInput(row.durationMs),
    note: row.note,
    activityId: row.activityId ?? "",
    billable: row.billable,
  };
}

export type EntryFormError =
  | Exclude<DurationReading, { ok: true }>
  | { ok: false; error: "errors.invalidDateTime" | "errors.projectRequired" };

export type EntryFormResult =
  { ok: true; changes: EntryChanges } | EntryFormError;

export function entryChanges(row: EntryRow, form: EntryForm): EntryFormResult {
  const before = formFromRow(row);
  const changes: EntryChanges = {};
  // The start shows whole minutes and the duration whole seconds; an untouched field keeps the
  // stored value exactly and is not read again.
  if (form.date !== before.date || form.time !== before.time) {
    const startTime = joinLocal(form.date, form.time);
    if (startTime === null)
      return { ok: false, error: "errors.invalidDateTime" };
    changes.startTime = startTime;
  }
  if (form.duration.trim() !== before.duration) {
    const duration = readEntryDuration(form.duration);
    if (!duration.ok) return duration;
    changes.durationMs = duration.ms;
  }
  if (form.note !== row.note) changes.note = form.note;
  if (form.activityId !== before.activityId)
    changes.activityId = form.activityId || null;
  if (form.billable !== row.billable) changes.billable = form.billable;
  return { ok: true, changes };
}
