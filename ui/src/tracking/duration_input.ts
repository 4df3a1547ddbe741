// The duration typed into a field, read the way people write it: "2:30", "2h 30m", "1,5h",
// "90m", "1.5" (hours, because of the decimal mark) or "90" (minutes). The core checks the
// number it receives again; this only decides whether the field holds something usable.

const HOURS_MINUTES = /^(\d+)\s*:\s*([0-5]?\d)$/;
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
  const clock = HOURS_MINUTES.exec(text);
  if (clock)
    return positive((Number(clock[1]) * 60 + Number(clock[2])) * 60000);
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

// Whole minutes: "" for 0, "1:30" when hours and minutes are both set, else plain minutes.
export function formatDurationInput(ms: number): string {
  const minutes = Math.round(ms / 60000);
  if (minutes <= 0) return "";
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  if (hours > 0 && rest > 0) return `${hours}:${String(rest).padStart(2, "0")}`;
  return String(minutes);
}
