// The languages the program speaks. German is the default and the base; English is the second
// base. Numbers, money, dates and times are formatted the American way for English and the German
// way for every other language; names of weekdays and months and the order of names follow the
// language's own locale.
export const LANGUAGE_CODES = ["de", "en", "fr", "es", "it", "nl"] as const;

export type Language = (typeof LANGUAGE_CODES)[number];

export const DEFAULT_LANGUAGE: Language = "de";

export interface LanguageInfo {
  code: Language;
  ownName: string;
  ownLocale: string;
}

export const LANGUAGES: readonly LanguageInfo[] = [
  { code: "de", ownName: "Deutsch", ownLocale: "de-DE" },
  { code: "en", ownName: "English", ownLocale: "en-US" },
  { code: "fr", ownName: "Français", ownLocale: "fr-FR" },
  { code: "es", ownName: "Español", ownLocale: "es-ES" },
  { code: "it", ownName: "Italiano", ownLocale: "it-IT" },
  { code: "nl", ownName: "Nederlands", ownLocale: "nl-NL" },
];

export function isLanguage(code: unknown): code is Language {
  return (LANGUAGE_CODES as readonly unknown[]).includes(code);
}

export function languageOrDefault(code: unknown): Language {
  return isLanguage(code) ? code : DEFAULT_LANGUAGE;
}

export function formattingLocale(language: Language): "en-US" | "de-DE" {
  return language === "en" ? "en-US" : "de-DE";
}

export function ownLocale(language: Language): string {
  return LANGUAGES.find((entry) => entry.code === language)!.ownLocale;
}

// The order in which a text is looked up: the language itself, English (German already is
// the base), then German.
export function textChain(language: Language): Language[] {
  if (language === "de") return ["de"];
  if (language === "en") return ["en", "de"];
  return [language, "en", "de"];
}

// The order in which plugin dictionaries are loaded for a language. Other languages stop at
// English: German texts would rarely help someone who chose neither.
export function pluginLanguageChain(language: Language): Language[] {
  if (language === "de") return ["de"];
  if (language === "en") return ["en", "de"];
  return [language, "en"];
}
