// Texts that count something. Such a text is not one string but its plural forms: an object
// with one member per plural category of the language (CLDR: zero, one, two, few, many,
// other), e.g. {"one": "{count} entry", "other": "{count} entries"}. The `count` parameter
// chooses the form by the plural rules of the language whose table holds the text; a count
// that is no number, or a category the text lacks, takes `other`. The core chooses the same way
// with ICU's rules.
import { ownLocale, type Language } from "./languages";

export const PLURAL_CATEGORIES: readonly Intl.LDMLPluralRule[] = [
  "zero",
  "one",
  "two",
  "few",
  "many",
  "other",
];

export type PluralForms = Partial<Record<Intl.LDMLPluralRule, string>> & {
  other: string;
};

export function isPluralForms(node: unknown): node is PluralForms {
  if (node === null || typeof node !== "object" || Array.isArray(node))
    return false;
  const forms = Object.entries(node);
  return (
    Object.hasOwn(node, "other") &&
    forms.every(
      ([category, text]) =>
        PLURAL_CATEGORIES.includes(category as Intl.LDMLPluralRule) &&
        typeof text === "string",
    )
  );
}

const rules = new Map<Language, Intl.PluralRules>();

export function pluralCategory(
  count: unknown,
  language: Language,
): Intl.LDMLPluralRule {
  if (typeof count !== "number" || !Number.isFinite(count)) return "other";
  let languageRules = rules.get(language);
  if (!languageRules) {
    languageRules = new Intl.PluralRules(ownLocale(language));
    rules.set(language, languageRules);
  }
  return languageRules.select(count);
}

// The text a table entry gives for `count`: a plain text as it is, plural forms by the
// language's rules; undefined for anything else (a group, a list, nothing).
export function textForCount(
  node: unknown,
  language: Language,
  count: unknown,
): string | undefined {
  if (typeof node === "string") return node;
  if (!isPluralForms(node)) return undefined;
  return node[pluralCategory(count, language)] ?? node.other;
}
