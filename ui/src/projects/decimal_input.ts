// Decimal numbers typed by people: a comma or a point as the decimal mark, no grouping, no
// sign. The core checks every value again; this only lets a form say "not a number" early.
import { locale, type Language } from "../i18n";
import { formattingLocale } from "../i18n/languages";

export type ParsedDecimal = number | null | "invalid";

const DECIMAL = /^\d+(?:[.,]\d+)?$/;

// An empty field is null; anything not a plain non-negative decimal is "invalid".
export function parseDecimal(text: string): ParsedDecimal {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  if (!DECIMAL.test(trimmed)) return "invalid";
  return Number(trimmed.replace(",", "."));
}

// A stored number as the field shows it, with the decimal mark of the formatting locale.
export function decimalText(value: number | null, decimalMark: string): string {
  if (value === null) return "";
  return String(value).replace(".", decimalMark);
}

// The decimal mark people of the language type: the same as the formatted numbers show.
export function decimalMark(language: Language = locale()): string {
  return formattingLocale(language) === "en-US" ? "." : ",";
}
