// The language and theme as one set of preferences: read at start (with the keys earlier
// versions used), applied from a restored backup, and reported for a new backup.
import {
  isLanguage,
  locale,
  setLanguageStorer,
  setLocale,
  startWithLocale,
  type Language,
} from "../i18n";
import { readWithLegacy, writePreference } from "./storage";
import {
  currentTheme,
  isTheme,
  readStoredTheme,
  showTheme,
  storeTheme,
  type Theme,
} from "./theme";

export const LOCALE_KEY = "tikranext-locale";
export const LEGACY_LOCALE_KEY = "tikralite-locale";

export interface Preferences {
  locale: Language;
  theme: Theme;
}

export async function readStoredLocale(): Promise<Language> {
  const stored = await readWithLegacy(
    LOCALE_KEY,
    LEGACY_LOCALE_KEY,
    isLanguage,
  );
  return isLanguage(stored) ? stored : "de";
}

// Start-up: the stored theme and language take effect, and later language switches are stored.
export async function startPreferences(): Promise<Preferences> {
  setLanguageStorer((language) => writePreference(LOCALE_KEY, language));
  const [language, theme] = await Promise.all([
    readStoredLocale(),
    readStoredTheme(),
  ]);
  showTheme(theme);
  return { locale: await startWithLocale(language), theme };
}

export function currentPreferences(): Preferences {
  return { locale: locale(), theme: currentTheme() };
}

// Applies the valid members of `preferences` (a restored backup's) and says which were applied.
export async function applyPreferences(
  preferences: { locale?: unknown; theme?: unknown } | null | undefined,
): Promise<{ locale: boolean; theme: boolean }> {
  const applied = { locale: false, theme: false };
  if (isLanguage(preferences?.locale)) {
    await setLocale(preferences.locale);
    applied.locale = true;
  }
  if (isTheme(preferences?.theme)) {
    showTheme(preferences.theme);
    await storeTheme(preferences.theme);
    applied.theme = true;
  }
  return applied;
}
