// The period the calendar shows, as local dates ("YYYY-MM-DD"): a week from Monday to Sunday, a
// day or a year; moving by one period, "Today", and the ISO 8601 week number of the header.

export type CalendarView = "week" | "day" | "year";

const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;
const pad = (n: number) => String(n).padStart(2, "0");

// Noon keeps arithmetic on dates clear of clock changes.
function toDate(date: string): Date {
  const [, y, m, d] = DATE.exec(date) ?? [];
  return new Date(Number(y), Number(m) - 1, Number(d), 12);
}

function fromDate(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

export function localDate(ms: number): string {
  return fromDate(new Date(ms));
}

export function addDays(date: string, days: number): string {
  const d = toDate(date);
  d.setDate(d.getDate() + days);
  return fromDate(d);
}

// Monday = 0 … Sunday = 6.
export function weekday(date: string): number {
  return (toDate(date).getDay() + 6) % 7;
}

export function mondayOf(date: string): string {
  return addDays(date, -weekday(date));
}

export function isoWeek(date: string): number {
  const thursday = toDate(addDays(mondayOf(date), 3));
  const firstOfYear = new Date(thursday.getFullYear(), 0, 1, 12);
  const days = Math.round(
    (thursday.getTime() - firstOfYear.getTime()) / 86400000,
  );
  return Math.floor(days / 7) + 1;
}

// The first day of the period of `view` that holds `date`.
export function periodStart(view: CalendarView, date: string): string {
  if (view === "week") return mondayOf(date);
  if (view === "year") return `${date.slice(0, 4)}-01-01`;
  return date;
}

export function periodDays(view: CalendarView, start: string): string[] {
  const count = view === "week" ? 7 : view === "day" ? 1 : 0;
  return Array.from({ length: count }, (_, i) => addDays(start, i));
}

export function shiftPeriod(
  view: CalendarView,
  start: string,
  step: 1 | -1,
): string {
  if (view === "year") return `${Number(start.slice(0, 4)) + step}-01-01`;
  return addDays(start, step * (view === "week" ? 7 : 1));
}

export function periodContains(
  view: CalendarView,
  start: string,
  date: string,
): boolean {
  return periodStart(view, date) === start;
}

// Switching views: today when the shown period holds it, else the period's first day.
export function switchedStart(
  from: CalendarView,
  start: string,
  to: CalendarView,
  today: string,
): string {
  const anchor = periodContains(from, start, today) ? today : start;
  return periodStart(to, anchor);
}

// The six weeks (Monday first) a month grid of the year view shows, each as its seven dates.
export function monthWeeks(year: number, month: number): string[][] {
  const first = `${year}-${pad(month)}-01`;
  const monday = mondayOf(first);
  return Array.from({ length: 6 }, (_, week) =>
    Array.from({ length: 7 }, (_, day) => addDays(monday, week * 7 + day)),
  );
}

// A day's load in the year view: tracked minutes over the workday's length (at least 15
// minutes), and how strongly it is drawn, in percent.
export function dayLoad(trackedMs: number, workdayMinutes: number): number {
  return trackedMs / 60000 / Math.max(15, workdayMinutes);
}

export function loadIntensity(load: number): number {
  return Math.round(18 + Math.min(1, load) * 82);
}
