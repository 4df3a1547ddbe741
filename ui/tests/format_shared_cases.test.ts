// @vitest-environment node
// The formatting cases the core's tests run too: both sides must print the same texts and choose
// the same plural form of a count.
import { describe, expect, it } from "vitest";
import * as format from "../src/i18n/format";
import { pluralCategory, type Language } from "../src/i18n";
import sharedCases from "../../locales/cases/formatting.json";

interface FormattingCase {
  language: Language;
  kind: string;
  input: unknown;
  expected: string;
}

const cases = sharedCases as FormattingCase[];

// "YYYY-MM-DDTHH:MM:SS" in the local time zone.
function localInstant(text: string): number {
  const [date, time] = text.split("T");
  const [year, month, day] = date.split("-").map(Number);
  const [hour, minute, second] = time.split(":").map(Number);
  return new Date(year, month - 1, day, hour, minute, second).getTime();
}

function formatted({ kind, input, language }: FormattingCase): string {
  const named = input as Record<string, never>;
  switch (kind) {
    case "money":
      return format.formatMoney(named.amount, named.currency, language);
    case "hours":
      return format.formatHours(input as number, language);
    case "number":
      return format.formatNumber(input as number, language);
    case "duration":
      return format.formatRunningDuration(input as number);
    case "pluralCategory":
      return pluralCategory(input, language);
    case "weekday":
      return format.weekdayName(named.weekday, language, named.width);
    case "month":
      return format.monthName(named.month, language, named.width);
  }
  const ms = localInstant(input as string);
  switch (kind) {
    case "date":
      return format.formatDate(ms, language);
    case "time":
      return format.formatTime(ms, language);
    case "dateTime":
      return format.formatDateTime(ms, language);
    case "dayMonth":
      return format.formatDayMonth(ms, language);
    case "isoDate":
      return format.formatIsoDate(ms);
    case "clockTime":
      return format.formatClockTime(ms);
  }
  throw new Error(`unknown kind ${kind}`);
}

describe("shared formatting cases", () => {
  it("exist", () => expect(cases.length).toBeGreaterThan(0));

  it.each(cases.map((c) => [c.kind, c.language, JSON.stringify(c.input), c]))(
    "%s in %s of %s",
    (_kind, _language, _input, c) => {
      expect(formatted(c as FormattingCase)).toBe(
        (c as FormattingCase).expected,
      );
    },
  );
});

describe("formatting locale", () => {
  it("formats Dutch money the German way but names days in Dutch", () => {
    expect(format.formatMoney(1234.5, "EUR", "nl")).toBe(
      format.formatMoney(1234.5, "EUR", "de"),
    );
    expect(format.weekdayName(0, "nl")).toBe("maandag");
  });
});
