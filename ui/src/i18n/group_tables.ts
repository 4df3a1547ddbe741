// Base tables are stored as one file per top-level group (locales/<lang>/<group>.json), so each
// area of the program owns its texts; this joins a language's files back into one table.
import type { TextTable } from "./lookup";

export function joinGroups(files: Record<string, unknown>): TextTable {
  const table: TextTable = {};
  for (const [path, content] of Object.entries(files)) {
    const group = path.slice(path.lastIndexOf("/") + 1, -".json".length);
    table[group] = content;
  }
  return table;
}
