// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from "vitest";

// Small tables that show each step of the fallback chain; the real tables hold every key in
// every language, so they cannot.
vi.mock("../src/i18n/dictionaries", () => {
  const tables: Record<string, Record<string, unknown>> = {
    de: {
      only: { german: "nur Deutsch" },
      both: "Deutsch",
      greet: "Hallo {name}",
    },
    en: {
      only: { english: "English only" },
      both: "English",
      greet: "Hello {name}",
    },
    fr: { both: "Français" },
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
