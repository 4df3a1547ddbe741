// The reactive part of the language module: the current language, and a counter that moves
// whenever texts are added, so every text read in a component re-renders on either change.
import { DEFAULT_LANGUAGE, type Language } from "./languages";

const current = $state({ language: DEFAULT_LANGUAGE as Language, texts: 0 });

export function currentLanguage(): Language {
  return current.language;
}

export function switchLanguage(language: Language) {
  current.language = language;
}

// Reading this inside a component ties it to the texts.
export function textsRevision(): number {
  return current.texts;
}

export function textsChanged() {
  current.texts += 1;
}
