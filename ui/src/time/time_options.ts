// The hour and minute lists of a time-of-day field in `select` mode. They offer every minute
// from the earliest to the latest time that is a multiple of the minute interval, both bounds
// themselves, and the field's current value whenever the lists would not offer it (a time
// outside the range, or one between the steps such as a stopped timer's 09:07), so a field never
// shows a time it cannot hold.

export interface TimePicker {
  min: string; // "HH:MM"
  max: string;
  step: number; // minutes
}

const CLOCK = /^([01]\d|2[0-3]):([0-5]\d)$/;

// Minutes since midnight of "HH:MM", or null.
export function clockMinutes(text: string): number | null {
  const match = CLOCK.exec(text);
  return match ? Number(match[1]) * 60 + Number(match[2]) : null;
}

const pad = (value: number) => String(value).padStart(2, "0");

export function clockText(minutes: number): string {
  return `${pad(Math.floor(minutes / 60))}:${pad(minutes % 60)}`;
}

// The minutes of the day offered, ascending.
export function offeredMinutes(picker: TimePicker, current: string): number[] {
  const min = clockMinutes(picker.min) ?? 0;
  const max = clockMinutes(picker.max) ?? 1439;
  const step = picker.step > 0 ? picker.step : 15;
  const offered = new Set<number>([min, max]);
  for (let m = Math.ceil(min / step) * step; m <= max; m += step) offered.add(m);
  const value = clockMinutes(current);
  if (value !== null) offered.add(value);
  return [...offered].sort((a, b) => a - b);
}

export function hourChoices(offered: readonly number[]): number[] {
  return [...new Set(offered.map((m) => Math.floor(m / 60)))];
}

export function minuteChoices(offered: readonly number[], hour: number): number[] {
  return offered.filter((m) => Math.floor(m / 60) === hour).map((m) => m % 60);
}

// The value after choosing `hour`: the same minute if that hour offers it, else its first one.
export function withHour(
  offered: readonly number[],
  current: string,
  hour: number,
): string {
  const minutes = minuteChoices(offered, hour);
  const minute = (clockMinutes(current) ?? 0) % 60;
  return clockText(hour * 60 + (minutes.includes(minute) ? minute : (minutes[0] ?? 0)));
}

export function withMinute(current: string, minute: number): string {
  const hour = Math.floor((clockMinutes(current) ?? 0) / 60);
  return clockText(hour * 60 + minute);
}
