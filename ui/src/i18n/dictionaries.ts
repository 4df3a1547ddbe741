// The base tables. German and English ship in the main bundle; the other four load the first
// time they are chosen, each from its own chunk. A failed load may be retried later.
import de from "../../../locales/de.json";
import en from "../../../locales/en.json";
import type { Language } from "./languages";
import type { TextTable } from "./lookup";

const loaders: Record<
  Exclude<Language, "de" | "en">,
  () => Promise<TextTable>
> = {
  fr: () => import("./lazy/locale-fr").then((module) => module.default),
  es: () => import("./lazy/locale-es").then((module) => module.default),
  it: () => import("./lazy/locale-it").then((module) => module.default),
  nl: () => import("./lazy/locale-nl").then((module) => module.default),
};

const loaded = new Map<Language, TextTable>([
  ["de", de],
  ["en", en],
]);

export function baseTable(language: Language): TextTable | undefined {
  return loaded.get(language);
}

export async function loadBaseTable(language: Language): Promise<void> {
  if (loaded.has(language)) return;
  const table = await loaders[language as keyof typeof loaders]();
  loaded.set(language, table);
}
