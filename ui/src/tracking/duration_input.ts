// The duration typed into a field, read the way people write it: "2:30", "2h 30m", "1,5h",
// "90m", "1.5" (hours, because of the decimal mark), "90" (minutes) or, with seconds,
// "0:01:13". The core checks the number it receives again; this only decides whether the field
// holds something usable.

const CLOCK = /^(\d+)\s*:\s*([0-5]?\d)(?:\s*:\s*([0-5]?\d))?$/;
const UNITS = /^(?:(\d+(?:[.,]\d+)?)\s*h)?\s*(?:(\d+(?:[.,]\d+)?)\s*m)?$/;
const BARE = /^\d+(?:[.,]\d+)?$/;

function decimal(text: string): number {
  return Number(text.replace(",", "."));
}

function positive(ms: number): number | null {
  return ms > 0 ? ms : null;
}

// Milliseconds, or null when the text is no valid duration above zero.
export function parseDuration(input: string): number | null {
  const text = input.trim().toLowerCase();
  const clock = CLOCK.exec(text);
  if (clock) {
    const minutes = Number(clock[1]) * 60 + Number(clock[2]);
    return positive(minutes * 60000 + Number(clock[3] ?? 0) * 1000);
  }
  const units = UNITS.exec(text);
  if (units && (units[1] !== undefined || units[2] !== undefined)) {
    const minutes = decimal(units[1] ?? "0") * 60 + decimal(units[2] ?? "0");
    return positive(Math.round(minutes * 60000));
  }
  if (BARE.test(text)) {
    const hasMark = /[.,]/.test(text);
    const minutes = hasMark ? decimal(text) * 60 : Number(text);
    return positive(Math.round(minutes * 60000));
  }
  return null;
}

// The longest time entry the core accepts (its errors.durationTooLong); a longer typed duration
// is refused here already, so a typo such as "99999999:00" never reaches a view that lays it out.
export const LONGEST_ENTRY_DAYS = 366;
const LONGEST_ENTRY_MS = LONGEST_ENTRY_DAYS * 86400000;

export type DurationReading =
  | { ok: true; ms: number }
  | { ok: false; error: "errors.invalidDuration" }
  | {
      ok: false;
      error: "errors.durationTooLong";
      params: { days: number };
    };

// A time entry's duration field: valid, not above the longest entry.
export function readEntryDuration(input: string): DurationReading {
  const ms = parseDuration(input);
  if (ms === null) return { ok: false, error: "errors.invalidDuration" };
  if (ms > LONGEST_ENTRY_MS)
    return {
      ok: false,
      error: "errors.durationTooLong",
      params: { days: LONGEST_ENTRY_DAYS },
    };
  return { ok: true, ms };
}

// Whole minutes: "" for 0, "1:30" when hours and minutes are both set, else plain minutes. A
// duration with seconds (a stopped timer's) shows them as "h:mm:ss", so the field never shows
// a different duration than the one stored, nor an empty one for less than a minute.
export function formatDurationInput(ms: number): string {
  const seconds = Math.round(ms / 1000);
  if (seconds <= 0) return "";
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor(seconds / 60) % 60;
  const pad = (value: number) => String(value).padStart(2, "0");
  if (seconds % 60 !== 0)
    return `${hours}:${pad(minutes)}:${pad(seconds % 60)}`;
  if (hours > 0 && minutes > 0) return `${hours}:${pad(minutes)}`;
  return String(seconds / 60);
}
