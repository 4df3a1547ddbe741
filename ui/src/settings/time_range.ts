// The time range the time lists offer: earliest and latest time as "HH:MM" and a minute
// interval. The core quietly resets an inverted range to its defaults, so the form must refuse
// one before it is saved.
export const MINUTE_STEPS = [1, 5, 10, 15, 30] as const;

const TIME_OF_DAY = /^([01]\d|2[0-3]):[0-5]\d$/;

export function isTimeOfDay(value: string): boolean {
  return TIME_OF_DAY.test(value);
}

export type TimeRangeProblem = "invalid" | "inverted" | null;

// "HH:MM" with two-digit fields orders as text the same way as in time.
export function timeRangeProblem(
  earliest: string,
  latest: string,
): TimeRangeProblem {
  if (!isTimeOfDay(earliest) || !isTimeOfDay(latest)) return "invalid";
  return earliest > latest ? "inverted" : null;
}

// Minutes typed by the user: a whole number ≥ 0, else null.
export function wholeMinutes(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const minutes = Number(trimmed);
  return Number.isSafeInteger(minutes) ? minutes : null;
}
