// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from "vitest";

// Small tables that show each step of the chain; the real tables hold every key everywhere.
vi.mock("../src/i18n/dictionaries", () => {
  const tables: Record<string, Record<string, unknown>> = {
    de: {
      steps: ["Eins", "Zwei", "Drei"],
      german: ["nur Deutsch"],
      single: "kein Verzeichnis",
    },
    en: { steps: ["One", "Two"], mixed: ["One", 2] },
    fr: { steps: ["Un"], single: "pas une liste" },
  };
  return {
    baseTable: (language: string) => tables[language],
    loadBaseTable: async () => undefined,
  };
});

const { setLanguageStorer, setLocale, tList } = await import("../src/i18n");

beforeEach(() => setLanguageStorer(() => undefined));

describe("tList", () => {
  it.each([
    ["fr", "steps", ["Un"]],
    ["en", "steps", ["One", "Two"]],
    ["de", "steps", ["Eins", "Zwei", "Drei"]],
    ["fr", "german", ["nur Deutsch"]],
    ["fr", "single", []],
    ["en", "mixed", []],
    ["de", "missing", []],
    ["de", "steps.0", []],
  ])("in %s finds %s as %j", async (language, key, expected) => {
    await setLocale(language);
    expect(tList(key)).toEqual(expected);
  });

  it("hands out a copy the caller may change", async () => {
    await setLocale("en");
    tList("steps").push("Three");
    expect(tList("steps")).toEqual(["One", "Two"]);
  });
});
