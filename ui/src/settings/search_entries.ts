// The settings sections as entries of the shared text search: the section's label is the
// title, its keywords the keywords, and the labels and hints of its shown fields the text.
import { fieldShown, type SettingsSection } from "./registry.svelte";

export interface SearchEntry {
  title: string;
  keywords: string[];
  context: string;
  text: string;
}

export function keywordList(text: string): string[] {
  return text
    .split(",")
    .map((word) => word.trim())
    .filter((word) => word !== "");
}

export function sectionSearchEntries(
  sections: readonly SettingsSection[],
  translate: (key: string) => string,
): SearchEntry[] {
  return sections.map((section) => ({
    title: translate(section.labelKey),
    keywords: section.keywordsKey
      ? keywordList(translate(section.keywordsKey))
      : [],
    context: "",
    text: section.fields
      .filter(fieldShown)
      .map((field) =>
        field.hintKey
          ? `${translate(field.labelKey)}: ${translate(field.hintKey)}`
          : translate(field.labelKey),
      )
      .join(" "),
  }));
}
