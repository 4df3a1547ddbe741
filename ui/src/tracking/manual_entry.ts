// The manual entry form: its fields for a new entry, the ±15 minute buttons and what a submit
// sends. Everything the core checks again (blocked areas, limits) is only pre-checked here, so
// the user hears about a typo before anything is sent.
import type { NewEntry } from "../bridge/tracking_api";
import { joinLocal } from "../blocked/area_form";
import { formatClockTime, formatIsoDate } from "../i18n/format";
import {
  formatDurationInput,
  parseDuration,
  readEntryDuration,
} from "./duration_input";
import type { EntryFormError } from "./entry_form";

export interface ManualForm {
  projectId: string; // "" = none
  date: string;
  time: string;
  duration: string;
  activityId: string; // "" = none
  note: string;
  billable: boolean;
}

// Today, now (to the minute), no duration yet.
export function emptyManualForm(
  now: number,
  projectId: string | null,
): ManualForm {
  return {
    projectId: projectId ?? "",
    date: formatIsoDate(now),
    time: formatClockTime(now),
    duration: "",
    activityId: "",
    note: "",
    billable: true,
  };
}

export const DURATION_STEP_MS = 900000;

// The duration after one press of "+15m" (+1) or "−15m" (−1), or null when that button has
// nothing to do: "−15m" never leaves less than 15 minutes. An empty or unreadable field counts
// as no time.
export function steppedDuration(
  text: string,
  direction: 1 | -1,
): string | null {
  const next = (parseDuration(text) ?? 0) + direction * DURATION_STEP_MS;
  if (next < DURATION_STEP_MS) return null;
  return formatDurationInput(next);
}

export type ManualEntryResult = { ok: true; entry: NewEntry } | EntryFormError;

export function manualEntry(form: ManualForm): ManualEntryResult {
  if (!form.projectId) return { ok: false, error: "errors.projectRequired" };
  const duration = readEntryDuration(form.duration);
  if (!duration.ok) return duration;
  const startTime = joinLocal(form.date, form.time);
  if (startTime === null) return { ok: false, error: "errors.invalidDateTime" };
  const entry: NewEntry = {
    projectId: form.projectId,
    startTime,
    durationMs: duration.ms,
    note: form.note,
    billable: form.billable,
  };
  if (form.activityId) entry.activityId = form.activityId;
  return { ok: true, entry };
}
