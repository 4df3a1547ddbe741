import { beforeEach, describe, expect, it, vi } from "vitest";

// Small tables that show each step of the fallback chain; the real tables hold every key in
// every language, so they cannot.
vi.mock("../src/i18n/dictionaries", () => {
  const tables: Record<string, Record<string, unknown>> = {
    de: {
      only: { german: "nur Deutsch" },
      both: "Deutsch",
      greet: "Hallo {name}",
      entries: { one: "{count} Eintrag", other: "{count} Einträge" },
    },
    en: {
      only: { english: "English only" },
      both: "English",
      greet: "Hello {name}",
      entries: { one: "one entry", other: "{count} entries" },
    },
    fr: {
      both: "Français",
      entries: {
        one: "{count} entrée",
        many: "{count} d’entrées",
        other: "{count} entrées",
      },
    },
    it: { entries: { one: "{count} voce", other: "{count} voci" } },
  };
  return {
    baseTable: (language: string) => tables[language],
    loadBaseTable: async (language: string) => {
      if (language === "nl") throw new Error("chunk failed to load");
    },
  };
});

const i18n = await import("../src/i18n");
const { t, setLocale, locale, registerPluginTexts, onLanguageChange } = i18n;

beforeEach(async () => {
  i18n.setLanguageStorer(() => undefined);
  await setLocale("de");
});

describe("t", () => {
  it.each([
    ["fr", "both", "Français"],
    ["fr", "only.english", "English only"],
    ["fr", "only.german", "nur Deutsch"],
    ["en", "only.german", "nur Deutsch"],
    ["de", "only.english", "only.english"],
    ["de", "missing.key", "missing.key"],
    ["de", "only", "only"],
  ])("in %s looks up %s as %j", async (language, key, expected) => {
    await setLocale(language);
    expect(t(key)).toBe(expected);
  });

  it.each([
    ["{name}", {}, ""],
    ["{name}", { name: null }, ""],
    ["{{name}}", { name: "x" }, "{{name}}"],
    ["{name}} and {{name}", { name: "x" }, "{name}} and {{name}"],
    ["{a}-{b}-{a}", { a: 1, b: "two" }, "1-two-1"],
    ["{not a word}", { "not a word": "x" }, "{not a word}"],
    ["{toString}", {}, ""],
  ])("fills %j with %j as %j", (text, params, expected) => {
    registerPluginTexts("de", { key: "probe", texts: { text } });
    expect(t("plugins.probe.text", params)).toBe(expected);
  });
});

describe("texts that count", () => {
  it.each<[string, unknown, string]>([
    ["de", 1, "1 Eintrag"],
    ["de", 0, "0 Einträge"],
    ["en", 1, "one entry"],
    ["en", 2, "2 entries"],
    ["fr", 0, "0 entrée"],
    ["fr", 1.5, "1.5 entrée"],
    ["fr", 2, "2 entrées"],
    ["fr", 1000000, "1000000 d’entrées"],
    // Italian has a form for millions too; a text without it takes "other".
    ["it", 1000000, "1000000 voci"],
    ["es", 1, "one entry"],
    ["de", undefined, " Einträge"],
    ["en", "1", "1 entries"],
  ])("in %s, a count of %j reads %j", async (language, count, expected) => {
    await setLocale(language);
    expect(t("entries", { count })).toBe(expected);
  });

  it("are not mistaken for a group, nor a group for them", async () => {
    registerPluginTexts("de", {
      key: "probe",
      texts: {
        forms: { one: "ein Treffer", other: "{count} Treffer" },
        group: { one: "eins", title: "Titel" },
      },
    });
    expect(t("plugins.probe.forms", { count: 1 })).toBe("ein Treffer");
    expect(t("plugins.probe.forms", { count: 3 })).toBe("3 Treffer");
    expect(t("plugins.probe.group", { count: 1 })).toBe("plugins.probe.group");
    expect(t("plugins.probe.group.one")).toBe("eins");
  });
});

describe("plugin texts", () => {
  it("resolve under plugins.<key> and fall back along the chain", async () => {
    registerPluginTexts("en", {
      key: "mail",
      texts: { compose: { sent: "Sent to {to}." } },
      helpTips: { mail: { send: { title: "Send" } } },
    });
    await setLocale("fr");
    expect(t("plugins.mail.compose.sent", { to: "a@b" })).toBe("Sent to a@b.");
    expect(t("helpTips.mail.send.title")).toBe("Send");
    expect(t("plugins.other.compose.sent")).toBe("plugins.other.compose.sent");
  });
});

describe("setLocale", () => {
  it("turns an unknown code into German, stores it and sets the page language", async () => {
    const stored: string[] = [];
    i18n.setLanguageStorer((language) => stored.push(language));
    await setLocale("en");
    await setLocale("xx");
    expect(stored).toEqual(["en", "de"]);
    expect(locale()).toBe("de");
    expect(document.documentElement.lang).toBe("de");
  });

  it("switches although a listener or the storage fails", async () => {
    i18n.setLanguageStorer(() => Promise.reject(new Error("no storage")));
    const heard: string[] = [];
    const stop = onLanguageChange(async (language) => {
      heard.push(language);
      throw new Error("plugin texts failed");
    });
    await setLocale("fr");
    stop();
    expect(heard).toEqual(["fr"]);
    expect(locale()).toBe("fr");
    expect(t("both")).toBe("Français");
  });

  it("keeps the language when the new table cannot be loaded", async () => {
    await setLocale("en");
    await expect(setLocale("nl")).rejects.toThrow("chunk failed to load");
    expect(locale()).toBe("en");
  });
});
