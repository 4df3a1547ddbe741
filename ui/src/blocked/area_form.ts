// The blocked-area dialog's fields as the user sees them (local date and time, a typed
// duration) and their conversion to and from the stored record. The core normalises and checks
// the result again; this only refuses what cannot become a record at all.
import type {
  BlockedArea,
  BlockedAreaFields,
  Repeat,
} from "../bridge/tracking_api";
import { formatClockTime, formatIsoDate } from "../i18n/format";
import { formatDurationInput, parseDuration } from "../tracking/duration_input";

export type RepeatChoice = "never" | Repeat["freq"];

export interface AreaForm {
  date: string; // YYYY-MM-DD
  time: string; // HH:MM
  duration: string;
  label: string;
  repeat: RepeatChoice;
  weekdays: number[]; // 0 = Monday
  until: string; // "" = no end
  locked: boolean;
}

export type FormResult =
  | { ok: true; fields: Required<BlockedAreaFields> }
  | { ok: false; error: "errors.invalidDuration" | "errors.invalidDateTime" };

const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;
const TIME = /^([01]\d|2[0-3]):([0-5]\d)$/;

// The local instant of a date and a time of day, or null when either is not a real one
// (31 February does not roll over into March).
export function joinLocal(date: string, time: string): number | null {
  const day = DATE.exec(date);
  const clock = TIME.exec(time);
  if (!day || !clock) return null;
  const [year, month, dayOfMonth] = day.slice(1).map(Number);
  const instant = new Date(
    year,
    month - 1,
    dayOfMonth,
    Number(clock[1]),
    Number(clock[2]),
  );
  if (instant.getMonth() !== month - 1 || instant.getDate() !== dayOfMonth)
    return null;
  return instant.getTime();
}

// 0 = Monday … 6 = Sunday; null for a date that is not one.
export function weekdayOf(date: string): number | null {
  const instant = joinLocal(date, "12:00");
  return instant === null ? null : (new Date(instant).getDay() + 6) % 7;
}

export function formFromArea(area: BlockedArea): AreaForm {
  return {
    date: formatIsoDate(area.startTime),
    time: formatClockTime(area.startTime),
    duration: formatDurationInput(area.durationMs),
    label: area.label,
    repeat: area.repeat?.freq ?? "never",
    weekdays: [...(area.repeat?.weekdays ?? [])],
    until: area.repeat?.until ?? "",
    locked: area.locked,
  };
}

// A new area: today at the next quarter hour, one hour long.
export function newAreaForm(now: number): AreaForm {
  const quarter = 15 * 60000;
  const start = Math.ceil(now / quarter) * quarter;
  return {
    date: formatIsoDate(start),
    time: formatClockTime(start),
    duration: "60",
    label: "",
    repeat: "never",
    weekdays: [],
    until: "",
    locked: false,
  };
}

// Choosing "weekly" with no day chosen yet picks the weekday of the date.
export function withRepeat(form: AreaForm, repeat: RepeatChoice): AreaForm {
  const weekday = weekdayOf(form.date);
  const weekdays =
    repeat === "weekly" && form.weekdays.length === 0 && weekday !== null
      ? [weekday]
      : form.weekdays;
  return { ...form, repeat, weekdays };
}

export function toggleWeekday(form: AreaForm, weekday: number): AreaForm {
  const weekdays = form.weekdays.includes(weekday)
    ? form.weekdays.filter((day) => day !== weekday)
    : [...form.weekdays, weekday].sort((a, b) => a - b);
  return { ...form, weekdays };
}

export function areaFields(form: AreaForm): FormResult {
  const durationMs = parseDuration(form.duration);
  if (durationMs === null)
    return { ok: false, error: "errors.invalidDuration" };
  const startTime = joinLocal(form.date, form.time);
  if (startTime === null) return { ok: false, error: "errors.invalidDateTime" };
  const repeat: Repeat | null =
    form.repeat === "never"
      ? null
      : {
          freq: form.repeat,
          weekdays: form.repeat === "weekly" ? [...form.weekdays] : [],
          until: form.until || null,
        };
  return {
    ok: true,
    fields: {
      startTime,
      durationMs,
      label: form.label.trim(),
      locked: form.locked,
      repeat,
    },
  };
}
