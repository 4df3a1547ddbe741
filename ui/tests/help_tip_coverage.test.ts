// @vitest-environment node
// Every control that names a live-help id in the source has its tooltip texts in every
// language. Ids built at run time (`header.{view.id}`) are not seen here.
import { describe, expect, it } from "vitest";
import { LANGUAGE_CODES } from "../src/i18n";

const sources = import.meta.glob<string>("../src/**/*.{svelte,ts}", {
  query: "?raw",
  import: "default",
  eager: true,
});
const tables = import.meta.glob("../../locales/*/helpTips.json", {
  import: "default",
  eager: true,
});

const ID = "([a-z][a-zA-Z0-9-]*(?:\\.[a-z][a-zA-Z0-9-]*)+)";
const PATTERNS = [
  new RegExp(`data-help="${ID}"`, "g"),
  new RegExp(`\\bhelp="${ID}"`, "g"),
  new RegExp(`\\bhelp: "${ID}"`, "g"),
];

function helpIdsInSource(): string[] {
  const ids = new Set<string>();
  for (const source of Object.values(sources))
    for (const pattern of PATTERNS)
      for (const match of source.matchAll(pattern)) ids.add(match[1]);
  return [...ids].sort();
}

function tipOf(table: unknown, id: string): unknown {
  return id
    .split(".")
    .reduce<unknown>(
      (node, step) =>
        node !== null && typeof node === "object"
          ? (node as Record<string, unknown>)[step]
          : undefined,
      table,
    );
}

describe("live-help texts", () => {
  const ids = helpIdsInSource();

  it("are found in the source", () => {
    expect(ids).toContain("header.help");
  });

  it.each(LANGUAGE_CODES)("exist in %s for every help id", (language) => {
    const table = tables[`../../locales/${language}/helpTips.json`];
    expect(table).toBeDefined();
    const missing = ids.filter((id) => {
      const tip = tipOf(table, id) as { title?: unknown; body?: unknown };
      return typeof tip?.title !== "string" || typeof tip?.body !== "string";
    });
    expect(missing).toEqual([]);
  });
});
