import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { registerPluginTexts, startWithLocale } from "../src/i18n";
import { HelpRegistry } from "../src/help/registry";
import {
  TipController,
  type LiveHelpConfig,
  type TipView,
} from "../src/help/tip_controller";

const DELAY = 450;

let config: LiveHelpConfig;
let shown: TipView | null;
let detach: () => void;
let registry: HelpRegistry;

function element(html: string): HTMLElement {
  document.body.innerHTML = html;
  return document.body.firstElementChild as HTMLElement;
}

function hover(target: Element, from: Element | null = null) {
  target.dispatchEvent(
    new MouseEvent("pointerover", { bubbles: true, relatedTarget: from }),
  );
}

function leave(target: Element, to: Element | null = document.body) {
  target.dispatchEvent(
    new MouseEvent("pointerout", { bubbles: true, relatedTarget: to }),
  );
}

function press(key: string) {
  document.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
}

beforeEach(async () => {
  vi.useFakeTimers();
  await startWithLocale("en");
  config = { enabled: true, delayMs: DELAY, showDisabledHints: true };
  shown = null;
  registry = new HelpRegistry();
  registry.register([
    { id: "demo.save", title: "Save", body: "Keeps your changes." },
    {
      id: "demo.clock",
      title: "Clock",
      body: "Shows the time.",
      live: (context) => `Now on ${context.element.tagName.toLowerCase()}`,
    },
    {
      id: "demo.hidden",
      title: "Hidden",
      body: "Never shown.",
      when: () => false,
    },
  ]);
  detach = new TipController(document, {
    config: () => config,
    show: (view) => (shown = view),
    registry,
  }).attach();
});

afterEach(() => {
  detach();
  vi.useRealTimers();
  document.body.innerHTML = "";
});

describe("live help timing", () => {
  it("shows a hovered control's help only after the delay", () => {
    const button = element('<button data-help="demo.save">Save</button>');
    hover(button);
    vi.advanceTimersByTime(DELAY - 1);
    expect(shown).toBeNull();
    vi.advanceTimersByTime(1);
    expect(shown).toMatchObject({
      id: "demo.save",
      title: "Save",
      body: "Keeps your changes.",
      quick: false,
      lock: null,
    });
  });

  it("follows the configured delay", () => {
    config.delayMs = 1200;
    const button = element('<button data-help="demo.save">Save</button>');
    hover(button);
    vi.advanceTimersByTime(DELAY);
    expect(shown).toBeNull();
    vi.advanceTimersByTime(1200 - DELAY);
    expect(shown?.id).toBe("demo.save");
  });

  it("shows nothing when the pointer leaves before the delay", () => {
    const button = element('<button data-help="demo.save">Save</button>');
    hover(button);
    vi.advanceTimersByTime(200);
    leave(button);
    vi.advanceTimersByTime(DELAY);
    expect(shown).toBeNull();
  });

  it("keeps the tooltip while the pointer moves within the control", () => {
    const button = element(
      '<button data-help="demo.save"><span>icon</span> Save</button>',
    );
    const icon = button.querySelector("span")!;
    hover(button);
    vi.advanceTimersByTime(DELAY);
    leave(button, icon);
    hover(icon, button);
    expect(shown?.id).toBe("demo.save");
  });

  it("shows at once on keyboard focus and hides on blur", () => {
    const button = element('<button data-help="demo.save">Save</button>');
    press("Tab");
    button.focus();
    expect(shown?.id).toBe("demo.save");
    button.blur();
    expect(shown).toBeNull();
  });

  it("takes the tooltip away on a press and keeps it away until the pointer leaves", () => {
    const button = element('<button data-help="demo.save">Save</button>');
    hover(button);
    vi.advanceTimersByTime(DELAY);
    button.dispatchEvent(new MouseEvent("pointerdown", { bubbles: true }));
    button.focus();
    vi.advanceTimersByTime(DELAY);
    expect(shown).toBeNull();
    leave(button);
    hover(button);
    vi.advanceTimersByTime(DELAY);
    expect(shown?.id).toBe("demo.save");
  });

  it("brings no tooltip for focus that does not come from the keyboard", () => {
    const button = element('<button data-help="demo.save">Save</button>');
    document.body.dispatchEvent(
      new MouseEvent("pointerdown", { bubbles: true }),
    );
    button.focus();
    vi.advanceTimersByTime(DELAY);
    expect(shown).toBeNull();
  });

  it.each([
    ["Escape", () => press("Escape")],
    ["typing", () => press("a")],
    ["scroll", () => document.dispatchEvent(new Event("scroll"))],
    ["resize", () => window.dispatchEvent(new Event("resize"))],
  ])("hides on %s", (_name, dismiss) => {
    const button = element('<button data-help="demo.save">Save</button>');
    hover(button);
    vi.advanceTimersByTime(DELAY);
    expect(shown).not.toBeNull();
    dismiss();
    expect(shown).toBeNull();
  });

  it("shows nothing while live help is switched off", () => {
    config.enabled = false;
    const button = element('<button data-help="demo.save">Save</button>');
    press("Tab");
    button.focus();
    hover(button);
    vi.advanceTimersByTime(DELAY);
    expect(shown).toBeNull();
  });
});

describe("header buttons", () => {
  it("show a quick label at once and the full help after the delay", () => {
    const header = element(
      '<header><button data-help="demo.save" aria-label="Save all">S</button></header>',
    );
    hover(header.querySelector("button")!);
    expect(shown).toMatchObject({ title: "Save", body: "", quick: true });
    vi.advanceTimersByTime(DELAY);
    expect(shown).toMatchObject({ body: "Keeps your changes.", quick: false });
  });

  it("fall back to their accessible label when no help text exists", () => {
    const header = element(
      '<header><button data-help="demo.unknown" aria-label="Theme">◐</button></header>',
    );
    hover(header.querySelector("button")!);
    expect(shown).toMatchObject({ title: "Theme", quick: true });
    vi.advanceTimersByTime(DELAY);
    expect(shown).toMatchObject({ title: "Theme", quick: true });
  });
});

describe("what the tooltip says", () => {
  it.each([
    [
      "a control locked for want of a project",
      '<button data-help="demo.save" disabled data-lock-reason="no-project">Save</button>',
      "Locked until there is a project. Create a project on the left first.",
    ],
    [
      "a control locked for another reason",
      '<button data-help="demo.save" aria-disabled="true">Save</button>',
      "This control is currently locked.",
    ],
    [
      "a wrapper around a disabled control",
      '<span data-help="demo.save"><button disabled data-lock-reason="no-project">Save</button></span>',
      "Locked until there is a project. Create a project on the left first.",
    ],
    [
      "an enabled control",
      '<button data-help="demo.save" data-lock-reason="no-project">Save</button>',
      null,
    ],
  ])("explains %s", (_case, html, lock) => {
    hover(element(html));
    vi.advanceTimersByTime(DELAY);
    expect(shown?.lock).toBe(lock);
  });

  it("leaves the lock out when disabled hints are off", () => {
    config.showDisabledHints = false;
    hover(element('<button data-help="demo.save" disabled>Save</button>'));
    vi.advanceTimersByTime(DELAY);
    expect(shown).toMatchObject({ id: "demo.save", lock: null });
  });

  it("adds the live text and respects `when`", () => {
    hover(element('<button data-help="demo.clock">Clock</button>'));
    vi.advanceTimersByTime(DELAY);
    expect(shown?.live).toBe("Now on button");
    hover(element('<button data-help="demo.hidden">Hidden</button>'));
    vi.advanceTimersByTime(DELAY);
    expect(shown).toBeNull();
  });

  it("takes the texts of the language's help tips over the entry's", () => {
    registerPluginTexts("en", {
      key: "demo",
      texts: {},
      helpTips: { demo: { tipped: { title: "Tip title", body: "Tip body" } } },
    });
    registry.register([
      { id: "demo.tipped", title: "Entry title", body: "Entry body" },
    ]);
    hover(element('<button data-help="demo.tipped">?</button>'));
    vi.advanceTimersByTime(DELAY);
    expect(shown).toMatchObject({ title: "Tip title", body: "Tip body" });
  });
});
