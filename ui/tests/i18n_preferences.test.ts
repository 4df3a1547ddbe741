import { beforeEach, describe, expect, it, vi } from "vitest";

// The host's preference store, as the bridge commands see it.
const stored = new Map<string, string>();
let refuseWrites = false;

vi.mock("../src/bridge/client", () => ({
  invoke: vi.fn(async (command: string, args: Record<string, string>) => {
    if (command === "prefs_get") return stored.get(args.key) ?? null;
    if (command === "prefs_set") {
      if (refuseWrites) throw "storageFull";
      stored.set(args.key, args.value);
      return null;
    }
    throw `unexpected command ${command}`;
  }),
}));

const { startPreferences, applyPreferences, currentPreferences, toggleTheme } =
  await import("../src/prefs");
const { locale, t } = await import("../src/i18n");

beforeEach(() => {
  stored.clear();
  refuseWrites = false;
  document.documentElement.className = "";
});

describe("startPreferences", () => {
  it.each([
    [{}, { locale: "de", theme: "light" }, {}],
    [
      { "tikralite-theme": "dark", "tikralite-locale": "en" },
      { locale: "en", theme: "dark" },
      { "tikranext-theme": "dark", "tikranext-locale": "en" },
    ],
    [
      { "tikranext-theme": "light", "tikralite-theme": "dark" },
      { locale: "de", theme: "light" },
      { "tikranext-theme": "light" },
    ],
    [
      { "tikralite-theme": "blue", "tikralite-locale": "xx" },
      { locale: "de", theme: "light" },
      {},
    ],
  ])("with %j starts as %j and copies %j", async (before, expected, copied) => {
    for (const [key, value] of Object.entries(before)) stored.set(key, value);
    expect(await startPreferences()).toEqual(expected);
    expect(currentPreferences()).toEqual(expected);
    expect(document.documentElement.classList.contains("dark")).toBe(
      expected.theme === "dark",
    );
    for (const [key, value] of Object.entries(copied))
      expect(stored.get(key)).toBe(value);
    if (!("tikranext-theme" in copied))
      expect(stored.has("tikranext-theme")).toBe(false);
  });

  it("still starts when the legacy value cannot be copied", async () => {
    stored.set("tikralite-theme", "dark");
    refuseWrites = true;
    expect((await startPreferences()).theme).toBe("dark");
    expect(stored.has("tikranext-theme")).toBe(false);
  });
});

type Asked = { locale?: string; theme?: string } | null;
type Applied = { locale: boolean; theme: boolean };

describe("applyPreferences", () => {
  it.each<[Asked, Applied]>([
    [
      { locale: "en", theme: "dark" },
      { locale: true, theme: true },
    ],
    [
      { locale: "xx", theme: "dark" },
      { locale: false, theme: true },
    ],
    [
      { locale: "fr", theme: "sepia" },
      { locale: true, theme: false },
    ],
    [{}, { locale: false, theme: false }],
    [null, { locale: false, theme: false }],
  ])("with %j applies %j", async (preferences, applied) => {
    await startPreferences();
    expect(await applyPreferences(preferences)).toEqual(applied);
    const now = currentPreferences();
    expect(now.locale).toBe(applied.locale ? preferences!.locale : "de");
    expect(now.theme).toBe(applied.theme ? preferences!.theme : "light");
    if (applied.locale)
      expect(stored.get("tikranext-locale")).toBe(preferences!.locale);
    if (applied.theme)
      expect(stored.get("tikranext-theme")).toBe(preferences!.theme);
  });

  it("loads a lazily shipped language before switching to it", async () => {
    await startPreferences();
    await applyPreferences({ locale: "nl" });
    expect(locale()).toBe("nl");
    expect(document.documentElement.lang).toBe("nl");
    expect(t("app.notices.fallbackError")).toBe(
      "De actie kon niet worden voltooid.",
    );
  });
});

describe("toggleTheme", () => {
  it("flips the class and stores the new theme", async () => {
    await startPreferences();
    expect(await toggleTheme()).toBe("dark");
    expect(document.documentElement.classList.contains("dark")).toBe(true);
    expect(stored.get("tikranext-theme")).toBe("dark");
    expect(await toggleTheme({ x: 10, y: 10 })).toBe("light");
    expect(stored.get("tikranext-theme")).toBe("light");
  });

  it("reveals the new theme from the pointer through a view transition", async () => {
    await startPreferences();
    const animate = vi.fn();
    document.documentElement.animate = animate;
    const ready = Promise.resolve();
    const startViewTransition = vi.fn((update: () => void) => {
      update();
      return { ready };
    });
    Object.assign(document, { startViewTransition });
    try {
      await toggleTheme({ x: 30, y: 40 });
      await ready;
      await Promise.resolve();
    } finally {
      Reflect.deleteProperty(document, "startViewTransition");
    }
    expect(startViewTransition).toHaveBeenCalledOnce();
    expect(document.documentElement.classList.contains("dark")).toBe(true);
    const [keyframes, options] = animate.mock.calls[0];
    expect(keyframes.clipPath[0]).toBe("circle(0px at 30px 40px)");
    expect(options).toMatchObject({
      duration: 450,
      easing: "ease-in-out",
      pseudoElement: "::view-transition-new(root)",
    });
  });

  it("switches at once when the user asked for reduced motion", async () => {
    await startPreferences();
    const startViewTransition = vi.fn();
    Object.assign(document, { startViewTransition });
    window.matchMedia = vi.fn(() => ({ matches: true })) as never;
    try {
      expect(await toggleTheme()).toBe("dark");
    } finally {
      Reflect.deleteProperty(document, "startViewTransition");
      Reflect.deleteProperty(window, "matchMedia");
    }
    expect(startViewTransition).not.toHaveBeenCalled();
    expect(document.documentElement.classList.contains("dark")).toBe(true);
  });
});
