// The base tables. German and English ship in the main bundle; the other four load the first
// time they are chosen, each from its own chunk. A failed load may be retried later.
import { joinGroups } from "./group_tables";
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

// Vite reads these calls at build time, so their arguments must stay literal.
const loaded = new Map<Language, TextTable>([
  [
    "de",
    joinGroups(
      import.meta.glob("../../../locales/de/*.json", {
        eager: true,
        import: "default",
      }),
    ),
  ],
  [
    "en",
    joinGroups(
      import.meta.glob("../../../locales/en/*.json", {
        eager: true,
        import: "default",
      }),
    ),
  ],
]);

export function baseTable(language: Language): TextTable | undefined {
  return loaded.get(language);
}

export async function loadBaseTable(language: Language): Promise<void> {
  if (loaded.has(language)) return;
  const table = await loaders[language as keyof typeof loaders]();
  loaded.set(language, table);
}
