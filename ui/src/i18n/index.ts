// The language module: `t(key, params)` for every text, the current language (reactive: texts
// re-render when it switches), `setLocale`, plugin texts, and collation in the language.
// A key is looked up in the current language, then English (not for German), then German; a key
// found nowhere is shown as it is. A text that counts has plural forms, chosen by `count`.
import { baseTable, loadBaseTable } from "./dictionaries";
import {
  currentLanguage,
  switchLanguage,
  textsChanged,
  textsRevision,
} from "./current.svelte";
import {
  languageOrDefault,
  ownLocale,
  textChain,
  type Language,
} from "./languages";
import { fillPlaceholders, findNode, type TextParams } from "./lookup";
import { textForCount } from "./plural";
import {
  addPluginTexts,
  findPluginNode,
  type PluginTexts,
} from "./plugin_texts";

export {
  LANGUAGES,
  LANGUAGE_CODES,
  isLanguage,
  pluginLanguageChain,
  type Language,
} from "./languages";
export type { TextParams } from "./lookup";
export { tList } from "./lists";
export { pluralCategory } from "./plural";
export type { PluginTexts } from "./plugin_texts";

export type LanguageListener = (
  language: Language,
) => Promise<unknown> | unknown;
export type LanguageStorer = (language: Language) => Promise<unknown> | unknown;

const listeners = new Set<LanguageListener>();
let storeLanguage: LanguageStorer = () => undefined;

// A counting text takes the form for `params.count` (see ./plural).
function lookup(
  language: Language,
  key: string,
  params: TextParams | undefined,
): string | undefined {
  const count = params?.count;
  return (
    textForCount(findNode(baseTable(language), key), language, count) ??
    textForCount(findPluginNode(language, key), language, count)
  );
}

export function t(key: string, params?: TextParams): string {
  textsRevision();
  for (const language of textChain(currentLanguage())) {
    const text = lookup(language, key, params);
    if (text !== undefined) return fillPlaceholders(text, params);
  }
  return key;
}

export function locale(): Language {
  return currentLanguage();
}

// Where the chosen language is kept; the preferences module installs the real one.
export function setLanguageStorer(storer: LanguageStorer) {
  storeLanguage = storer;
}

// Listeners (the plugin text loaders) run before every switch; their failures never stop it.
export function onLanguageChange(listener: LanguageListener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

async function settleQuietly(work: () => unknown): Promise<void> {
  try {
    await work();
  } catch (error) {
    console.warn("Language change step failed:", error);
  }
}

// Makes `code` the language: an unknown code becomes German. The code is stored, the listeners
// run in parallel, a language not yet loaded is loaded, then every text re-renders.
export async function setLocale(code: unknown): Promise<Language> {
  const language = languageOrDefault(code);
  await settleQuietly(() => storeLanguage(language));
  await Promise.all(
    [...listeners].map((listener) => settleQuietly(() => listener(language))),
  );
  await loadBaseTable(language);
  activateLanguage(language);
  return language;
}

// Switches without storing or asking the listeners: for the language the page started with.
export async function startWithLocale(code: unknown): Promise<Language> {
  const language = languageOrDefault(code);
  await loadBaseTable(language);
  activateLanguage(language);
  return language;
}

function activateLanguage(language: Language) {
  switchLanguage(language);
  if (typeof document !== "undefined") document.documentElement.lang = language;
}

export function registerPluginTexts(code: unknown, entry: PluginTexts) {
  addPluginTexts(languageOrDefault(code), entry);
  textsChanged();
}

const collators = new Map<Language, Intl.Collator>();

// Ordering of names as people of the current language expect it.
export function compareText(a: string, b: string): number {
  const language = currentLanguage();
  let collator = collators.get(language);
  if (!collator) {
    collator = new Intl.Collator(ownLocale(language));
    collators.set(language, collator);
  }
  return collator.compare(a, b);
}
