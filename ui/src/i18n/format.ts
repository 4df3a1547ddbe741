// Numbers, money, dates and times for display: the same texts the core prints (a shared table
// of cases checks both). Digits follow the formatting locale ("en-US" for English, "de-DE" for
// every other language); weekday and month names follow the language's own locale. Dates and
// times are spelled out from their fields instead of the locale's style patterns, whose spaces
// change between ICU versions:
//   date        de "05.03.2026"          en "Mar 5, 2026"
//   time        de "14:07"               en "2:07 PM"
//   date+time   de "05.03.2026, 14:07"   en "Mar 5, 2026, 2:07 PM"
//   day+month   de "05.03."              en "03/05"
import { currentLanguage } from "./current.svelte";
import { formattingLocale, ownLocale, type Language } from "./languages";

export type NameWidth = "long" | "short";

// "negative" (no sign on zero) is part of ES2023's Intl; the project's type library predates it.
declare global {
  namespace Intl {
    interface NumberFormatOptionsSignDisplayRegistry {
      negative: never;
    }
  }
}

const formatters = new Map<string, Intl.NumberFormat | Intl.DateTimeFormat>();

function cached<T extends Intl.NumberFormat | Intl.DateTimeFormat>(
  key: string,
  make: () => T,
): T {
  let formatter = formatters.get(key);
  if (!formatter) {
    formatter = make();
    formatters.set(key, formatter);
  }
  return formatter as T;
}

// A value that rounds to zero carries no minus sign.
function numberFormat(
  language: Language,
  options: Intl.NumberFormatOptions,
): Intl.NumberFormat {
  const locale = formattingLocale(language);
  return cached(
    `n|${locale}|${JSON.stringify(options)}`,
    () =>
      new Intl.NumberFormat(locale, { ...options, signDisplay: "negative" }),
  );
}

// A page's first number format costs tens of milliseconds while the engine loads its number
// data; making it while the page waits anyway keeps that cost out of the first screen.
export function prepareNumberFormats(
  language: Language = currentLanguage(),
): void {
  formatHours(0, language);
}

// Two decimals in the workspace currency: "USD" shows $, anything else € (EUR).
export function formatMoney(
  amount: number,
  currency: string,
  language: Language = currentLanguage(),
): string {
  return numberFormat(language, {
    style: "currency",
    currency: currency === "USD" ? "USD" : "EUR",
  }).format(amount);
}

// A duration in hours (ms / 3600000) with exactly two decimals.
export function formatHours(
  ms: number,
  language: Language = currentLanguage(),
): string {
  return numberFormat(language, {
    minimumFractionDigits: 2,
    maximumFractionDigits: 2,
  }).format(ms / 3600000);
}

// Up to two decimals.
export function formatNumber(
  value: number,
  language: Language = currentLanguage(),
): string {
  return numberFormat(language, { maximumFractionDigits: 2 }).format(value);
}

function pad(value: number, width = 2): string {
  return String(value).padStart(width, "0");
}

function american(language: Language): boolean {
  return formattingLocale(language) === "en-US";
}

function nameOf(
  locale: string,
  options: Intl.DateTimeFormatOptions,
  date: Date,
): string {
  return cached(
    `d|${locale}|${JSON.stringify(options)}`,
    () => new Intl.DateTimeFormat(locale, options),
  ).format(date);
}

export function formatDate(
  ms: number,
  language: Language = currentLanguage(),
): string {
  const date = new Date(ms);
  if (!american(language))
    return `${pad(date.getDate())}.${pad(date.getMonth() + 1)}.${date.getFullYear()}`;
  const month = nameOf("en-US", { month: "short" }, date);
  return `${month} ${date.getDate()}, ${date.getFullYear()}`;
}

export function formatTime(
  ms: number,
  language: Language = currentLanguage(),
): string {
  const date = new Date(ms);
  const hour = date.getHours();
  const minute = pad(date.getMinutes());
  if (!american(language)) return `${pad(hour)}:${minute}`;
  return `${hour % 12 === 0 ? 12 : hour % 12}:${minute} ${hour < 12 ? "AM" : "PM"}`;
}

export function formatDateTime(
  ms: number,
  language: Language = currentLanguage(),
): string {
  return `${formatDate(ms, language)}, ${formatTime(ms, language)}`;
}

export function formatDayMonth(
  ms: number,
  language: Language = currentLanguage(),
): string {
  const date = new Date(ms);
  const day = pad(date.getDate());
  const month = pad(date.getMonth() + 1);
  return american(language) ? `${month}/${day}` : `${day}.${month}.`;
}

// "YYYY-MM-DD" of the instant in local time, in every language.
export function formatIsoDate(ms: number): string {
  const date = new Date(ms);
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

// "HH:MM" of the instant in local time, in every language.
export function formatClockTime(ms: number): string {
  const date = new Date(ms);
  return `${pad(date.getHours())}:${pad(date.getMinutes())}`;
}

// A running duration as HH:MM:SS, hours at least two digits; negative durations show as zero.
export function formatRunningDuration(ms: number): string {
  const total = ms > 0 ? Math.floor(ms / 1000) : 0;
  const hours = Math.floor(total / 3600);
  return `${pad(hours)}:${pad(Math.floor(total / 60) % 60)}:${pad(total % 60)}`;
}

// `weekday` 0 = Monday … 6 = Sunday. Names as they stand alone (headings).
export function weekdayName(
  weekday: number,
  language: Language = currentLanguage(),
  width: NameWidth = "long",
): string {
  // 1 January 2024 was a Monday; noon keeps clear of any clock change.
  const date = new Date(2024, 0, 1 + weekday, 12);
  return nameOf(ownLocale(language), { weekday: width }, date);
}

// `month` 1 … 12. Names as they stand alone (headings).
export function monthName(
  month: number,
  language: Language = currentLanguage(),
  width: NameWidth = "long",
): string {
  return nameOf(
    ownLocale(language),
    { month: width },
    new Date(2024, month - 1, 1, 12),
  );
}
