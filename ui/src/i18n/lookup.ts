// Pure text rules shared by the whole language module: finding a dotted key in a nested table
// and filling in placeholders.
export type TextParams = Record<string, unknown>;

export interface TextTable {
  [key: string]: unknown;
}

// The value under a dotted key (a text, a list, a group or a text's plural forms), or undefined
// when a step is missing.
export function findNode(table: TextTable | undefined, key: string): unknown {
  let node: unknown = table;
  for (const step of key.split(".")) {
    if (node === null || typeof node !== "object" || Array.isArray(node))
      return undefined;
    if (!Object.hasOwn(node, step)) return undefined;
    node = (node as TextTable)[step];
  }
  return node;
}

// The text under a dotted key, or undefined when a step is missing or the value is not a text.
export function findText(
  table: TextTable | undefined,
  key: string,
): string | undefined {
  const node = findNode(table, key);
  return typeof node === "string" ? node : undefined;
}

// Exactly one pair of braces around a word; a double-brace pair is literal text.
const PLACEHOLDER = /(?<!\{)\{(\w+)\}(?!\})/g;

export function fillPlaceholders(
  text: string,
  params: TextParams = {},
): string {
  return text.replace(PLACEHOLDER, (_match, name: string) => {
    const value = Object.hasOwn(params, name) ? params[name] : undefined;
    return value === null || value === undefined ? "" : String(value);
  });
}
