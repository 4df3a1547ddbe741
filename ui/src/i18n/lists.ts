// Lists of texts (e.g. the points of a help topic), looked up along the same language chain as
// single texts. A list is taken whole from one language: lists in two languages may differ in
// length, so mixing them would pair points that do not belong together.
import { currentLanguage, textsRevision } from "./current.svelte";
import { baseTable } from "./dictionaries";
import { textChain } from "./languages";
import { findNode, type TextTable } from "./lookup";

// The list under a dotted key, or undefined when a step is missing or the value is not a list
// of texts.
export function findList(
  table: TextTable | undefined,
  key: string,
): string[] | undefined {
  const node = findNode(table, key);
  if (!Array.isArray(node)) return undefined;
  return node.every((item) => typeof item === "string") ? [...node] : undefined;
}

// The list in the first language of the chain that has it; an empty list when none has.
export function tList(key: string): string[] {
  textsRevision();
  for (const language of textChain(currentLanguage())) {
    const list = findList(baseTable(language), key);
    if (list !== undefined) return list;
  }
  return [];
}
